#include "pista/deal_rows.h"

#include "analysis/deal_of_seed.h"

namespace solitario::pista {

DealRows DealRowsOfSeed(std::uint32_t seed)
{
    DealRows deal = DealRowsOf(DealOfSeed(seed));
    deal.seed = seed;
    return deal;
}

DealRows DealRowsOf(const StockTable& stock)
{
    DealRows deal;
    deal.stock = stock;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        deal.stock[row].present = 1;
        deal.row[static_cast<std::size_t>(CardIndex(stock[row].code))] = static_cast<std::int8_t>(row);
    }
    return deal;
}

RowSet RowsInPlay(const DealRows& deal, const std::array<Rank, SUIT_COUNT + 1>& nextRank)
{
    RowSet rows = 0;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const DecodedCard card = DecodeCard(deal.stock[row].code);
        if (card.rank >= nextRank[card.suit]) rows |= Row(row);
    }
    return rows;
}

}  // namespace solitario::pista
