#include "pista/deal_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "analysis/deal_of_seed.h"

namespace solitario::pista {
namespace {

using rows::Row;

// The companion deals a seed as the game's shuffle does, row for row, and finds each card's row
// where it lies: over seeds at random and at the ends of the generator's range.
TEST(DealRowsTest, DealsEachSeedAsTheShuffleDoes)
{
    constexpr int RANDOM_SEEDS = 200000;
    std::mt19937 random(113);
    std::vector<std::uint32_t> seeds = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (int i = 0; i < RANDOM_SEEDS; ++i) seeds.push_back(static_cast<std::uint32_t>(random()));
    for (const std::uint32_t seed : seeds) {
        const StockTable shuffled = DealOfSeed(seed);
        const DealRows deal = DealRowsOfSeed(seed);
        ASSERT_EQ(deal.seed, seed);
        for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
            ASSERT_EQ(deal.stock[row].code, shuffled[row].code) << "seed " << seed << ", row " << row;
            ASSERT_EQ(deal.stock[row].present, 1);
            ASSERT_EQ(deal.row[static_cast<std::size_t>(CardIndex(shuffled[row].code))], row)
                << "seed " << seed;
        }
    }
}

// The rows in play are those whose card the foundations still wait for, as the shuffled stock
// shows them, whatever the foundations hold.
TEST(DealRowsTest, RowsInPlayAreThoseOfCardsNotYetPlayed)
{
    constexpr int DEALS = 20000;
    std::mt19937 random(127);
    for (int i = 0; i < DEALS; ++i) {
        const auto seed = static_cast<std::uint32_t>(random());
        std::array<Rank, SUIT_COUNT + 1> nextRank{};
        for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
            nextRank[static_cast<std::size_t>(suit)] =
                static_cast<Rank>(1 + random() % (RANKS_PER_SUIT + 1));
        }
        const StockTable shuffled = DealOfSeed(seed);
        RowSet expected = 0;
        for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
            const DecodedCard card = DecodeCard(shuffled[row].code);
            if (card.rank >= nextRank[static_cast<std::size_t>(card.suit)]) expected |= Row(row);
        }
        ASSERT_EQ(RowsInPlay(DealRowsOfSeed(seed), nextRank), expected) << "seed " << seed;
    }
}

}  // namespace
}  // namespace solitario::pista
