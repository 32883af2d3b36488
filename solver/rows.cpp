/*
 * Finds the row holding each card of the stock, then builds, for each suit and rank, the set of
 * rows still holding that rank or a higher one.
 */
#include "solver/rows.h"

namespace solitario {

CardRows RowsOfCards(const StockTable& stock)
{
    CardRows rowOf{};
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const DecodedCard card = DecodeCard(stock[row].code);
        rowOf[card.suit][card.rank] = row;
    }
    return rowOf;
}

RowsFromRank MakeRowsFromRank(const CardRows& rowOf)
{
    RowsFromRank fromRank{};
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        auto& rows = fromRank[suit];
        for (Rank rank = RANKS_PER_SUIT; rank >= 1; --rank) {
            // Going down from the top rank, each set is the next rank's set plus this card's row;
            // the set above the top rank stays empty.
            rows[rank] = rows[rank + 1] | rows::Row(rowOf[suit][rank]);
        }
    }
    return fromRank;
}

}  // namespace solitario
