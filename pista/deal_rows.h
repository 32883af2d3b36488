// A deal as the companion reads it: the card dealt to each row, and the row of each card.
#pragma once

#include <array>
#include <cstdint>

#include "core/cards.h"
#include "solver/rows.h"

namespace solitario::pista {

// 0..47, suit after suit, as the ordered deck lists the cards.
constexpr int CardIndex(CardCode code)
{
    return (code / SUIT_CODE_BASE - 1) * RANKS_PER_SUIT + code % SUIT_CODE_BASE - 1;
}

struct DealRows {
    std::uint32_t seed = 0;
    StockTable stock;                        // every row present, as dealt
    std::array<std::int8_t, DECK_SIZE> row{};  // by CardIndex
};

DealRows DealRowsOfSeed(std::uint32_t seed);
DealRows DealRowsOf(const StockTable& stock);

// The rows whose cards are still in play while the foundations wait for these ranks.
RowSet RowsInPlay(const DealRows& deal, const std::array<Rank, SUIT_COUNT + 1>& nextRank);

}  // namespace solitario::pista
