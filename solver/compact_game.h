// The rules of the game on a state of a few bytes, for the solver and for the census of the
// day's deals: the same clicks with the same outcomes as ApplyClick on a GameState, without the
// view, the panel's fields or a copy of the stock table.
//
// The rules read only the present flags, position, passSaved and passEnded between clicks (the
// other fields are written before they are read within a click, or feed only the panel), and the
// present flags follow from nextRank, since each suit is played in rank order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/cards.h"
#include "solver/autoplay.h"
#include "solver/rows.h"

namespace solitario {

// The deal as the compact rules read it: each row's suit and rank, and for every suit and rank
// the rows of that suit holding that rank or a higher one (the rows still present while the
// suit's foundation waits for that rank).
struct CompactDeal {
    std::array<std::int8_t, DECK_SIZE + 1> suit{};
    std::array<std::int8_t, DECK_SIZE + 1> rank{};
    RowsFromRank rowsFromRank{};
};

CompactDeal MakeCompactDeal(const StockTable& stock);

struct CompactState {
    std::uint64_t present = 0;  // bit r set while row r is in play
    std::array<std::int8_t, SUIT_COUNT + 1> nextRank{0, 1, 1, 1, 1};
    std::int8_t position = 0;
    std::int8_t passSaved = 0;
    std::int8_t passEnded = 0;
    std::int16_t passCount = 0;  // read by no rule; the census reports it
};

CompactState CompactStart();
bool CompactPlayable(const CompactState& state, const CompactDeal& deal);
inline Click CompactAutoClick(const CompactState& state, const CompactDeal& deal)
{
    return (state.passEnded != 0 || CompactPlayable(state, deal)) ? Click::Waste : Click::Stock;
}
// A click as ApplyClick makes it: over when the game is lost or won.
ClickResult CompactClick(CompactState& state, const CompactDeal& deal, Click click);

// The present flags that nextRank implies, for a state rebuilt from its key.
std::uint64_t PresentRows(const CompactDeal& deal,
                          const std::array<std::int8_t, SUIT_COUNT + 1>& nextRank);

// The passes through the stock that a click script takes from the start, the first included.
int ScriptPasses(const CompactDeal& deal, const std::string& clicks);

// Plays the deal to its end choosing as ChooseAutoClick does. Returns whether it was won; the
// state is left as the game ended.
bool CompactAutoPlay(CompactState& state, const CompactDeal& deal);

}  // namespace solitario
