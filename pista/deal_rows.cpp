#include "pista/deal_rows.h"

#include "core/shuffle_generator.h"

namespace solitario::pista {

using namespace rows;

// The shuffle's draws four at a time, each from the state before all four: the generator's step
// is a multiply whose result the next one waits for, and a whole day's search deals a million
// decks in full. Every draw is written down at the row it would fill, and the row moves on only
// when its card is new, as DealFromSeed does.
DealRows DealRowsOfSeed(std::uint32_t seed)
{
    static const OrderedDeck deck = [] {
        OrderedDeck ordered;
        BuildOrderedDeck(ordered);
        return ordered;
    }();
    constexpr int AT_ONCE = 4;
    constexpr GeneratorStep ONE = StepsAhead(1);
    constexpr GeneratorStep TWO = StepsAhead(2);
    constexpr GeneratorStep THREE = StepsAhead(3);
    constexpr GeneratorStep FOUR = StepsAhead(AT_ONCE);
    // A draw past the last row writes one slot beyond it, and the rows stop there.
    std::array<std::int8_t, DECK_SIZE + AT_ONCE> drawn;
    std::uint64_t taken = 0;  // by card, as bits: held in a register, read without a load
    int dealt = 0;
    std::uint32_t state = seed;
    const auto draw = [&](std::uint32_t at) {
        const int card = DeckIndexOfState(at);
        drawn[static_cast<std::size_t>(dealt)] = static_cast<std::int8_t>(card);
        dealt += 1 - static_cast<int>(taken >> card & 1);
        taken |= std::uint64_t{1} << card;
    };
    // The last card goes to the last row whenever it turns up, a fifth of the draws on average.
    while (dealt < DECK_SIZE - 1) {
        const std::uint32_t fourth = FOUR(state);
        draw(ONE(state));
        draw(TWO(state));
        draw(THREE(state));
        draw(fourth);
        state = fourth;
    }
    constexpr std::uint64_t ALL_CARDS = ((std::uint64_t{1} << DECK_SIZE) - 1) << 1;
    if (dealt < DECK_SIZE) {
        drawn[DECK_SIZE - 1] = static_cast<std::int8_t>(__builtin_ctzll(ALL_CARDS & ~taken));
    }
    DealRows deal;
    deal.seed = seed;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const CardCode code = deck[drawn[static_cast<std::size_t>(row - 1)]];
        deal.stock[row] = {code, 1};
        deal.row[static_cast<std::size_t>(CardIndex(code))] = static_cast<std::int8_t>(row);
    }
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
    // Every row but those of the cards on the foundations, the fewer to look up.
    RowSet played = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        for (Rank rank = 1; rank < nextRank[suit]; ++rank) {
            played |= Row(deal.row[static_cast<std::size_t>(CardIndex(MakeCardCode(suit, rank)))]);
        }
    }
    return ALL_ROWS & ~played;
}

}  // namespace solitario::pista
