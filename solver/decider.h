// Whether a deal can be won at all. The census needs only that answer for millions of deals, and
// the Solver's shortest scripts cost far more than the answer: the decider searches depth first,
// stops at the first win, visits only the states where the player has a choice, and cuts off
// states that provably cannot be won.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"
#include "solver/rows.h"
#include "solver/visited_states.h"

namespace solitario {

// The deal as the decider reads it, row by row.
struct DeciderDeal {
    std::array<RowSet, DECK_SIZE + 1> higher{};          // rows of the same suit at a higher rank
    std::array<RowSet, DECK_SIZE + 1> lower{};           // rows of the same suit at a lower rank
    std::array<RowSet, DECK_SIZE + 1> successor{};       // the row of the next rank, if any
    std::array<std::uint32_t, DECK_SIZE + 1> keyStep{};  // what playing the row adds to the key
    RowsFromRank rowsFromRank{};
};

DeciderDeal MakeDeciderDeal(const StockTable& stock);

// The ranks each foundation waits for, by suit 1..4 (slot 0 unused); cards below them are on the
// foundations already.
using FoundationRanks = std::array<std::int8_t, SUIT_COUNT + 1>;
constexpr FoundationRanks EMPTY_FOUNDATIONS{0, 1, 1, 1, 1};

// A moment between clicks, when the pass has not ended.
struct DeciderState {
    RowSet present = 0;         // rows in play
    RowSet fitting = 0;         // rows in play whose card its foundation waits for
    std::uint32_t rankKey = 0;  // the foundations' part of the state's key
    int position = 0;           // the row of the waste's top card; 0 with the waste empty
    bool saved = false;         // a card was played in this pass
};

// The start of a pass with the foundations waiting for `ranks`.
DeciderState PassStartState(const DeciderDeal& deal, const FoundationRanks& ranks);

// The two bounds. Each proves that no click script wins from the state; decider.cpp proves them.
// The lowest card in play lies right under a higher card of its own suit, and is not the waste's
// top card fitting now. Holds for any position (the rules' own included).
bool LowestCardBuried(const DeciderState& state, const DeciderDeal& deal);
// No card can ever be the one turned with the lowest card and played before it, for the lowest
// card or for a card of its suit that must become the lowest. Says nothing while a row in play
// lies at or below the position: it reasons from a pass start, or a waste played empty.
bool LowestCardUnpartnered(const DeciderState& state, const DeciderDeal& deal);

// Keeps its tables between calls: a census decides millions of deals with one decider a thread.
class Decider {
public:
    Decider();
    bool Winnable(const StockTable& stock);
    // From the start of a pass with some cards on the foundations already: small games for tests.
    bool WinnableFrom(const StockTable& stock, const FoundationRanks& ranks);
    // From any moment between clicks of a game still under way: the ranks the foundations wait
    // for, the position, whether the pass has played a card and whether it has ended.
    bool WinnableFromMoment(const StockTable& stock, const FoundationRanks& ranks, int position,
                            bool saved, bool ended);
    // Distinct states the last search took up: the choices and the pass starts.
    std::uint64_t States() const { return states_; }

private:
    bool PassStart(DeciderState state);
    bool Walk(DeciderState state);
    bool Choose(const DeciderState& state);
    bool FirstVisit(const DeciderState& state);

    DeciderDeal deal_;
    VisitedStates visited_;
    std::uint64_t states_ = 0;
};

}  // namespace solitario
