#include <gtest/gtest.h>

#include <set>

#include "core/shuffle.h"

namespace solitario {
namespace {

TimeOfDay Noon() { return {12, 0, 0, 0}; }
TimeOfDay Late() { return {23, 59, 59, 999}; }

int pumpCalls = 0;
void CountingPump() { ++pumpCalls; }

class ShuffleTest : public ::testing::Test {
protected:
    void TearDown() override { SetTimeOfDaySource(nullptr); }
};

TEST_F(ShuffleTest, GeneratorFollowsKnownSequence)
{
    RandomState = 0;
    const std::uint32_t states[] = {1u, 134775814u, 3698175007u, 870078620u, 1172187917u};
    const std::int16_t indices[] = {1, 2, 42, 10, 14};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(NextRandomIndex(), indices[i]) << "draw " << i;
        EXPECT_EQ(RandomState, states[i]) << "draw " << i;
    }
}

TEST_F(ShuffleTest, IndicesStayInRange)
{
    RandomState = 0xFFFFFFFFu;
    std::set<std::int16_t> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::int16_t k = NextRandomIndex();
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 48);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 48u);
}

TEST_F(ShuffleTest, SeedIsTheSinglePrecisionPatternOfSecondsSinceMidnight)
{
    EXPECT_EQ(SeedForTime({12, 0, 0, 0}), 0x4728C000u);
    EXPECT_EQ(SeedForTime({0, 0, 0, 0}), 0u);
    EXPECT_EQ(SeedForTime({0, 0, 1, 500}), 0x3FC00000u);  // 1.5
    // 86399.999 is not representable: the nearest single is 86400.0 (0x47A8C000).
    EXPECT_EQ(SeedForTime({23, 59, 59, 999}), 0x47A8C000u);

    SetTimeOfDaySource(Noon);
    SeedFromTimeOfDay();
    EXPECT_EQ(RandomState, 0x4728C000u);
}

TEST_F(ShuffleTest, DealIsAPermutationWithEveryCardPresent)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    for (TimeOfDaySource source : {Noon, Late}) {
        SetTimeOfDaySource(source);
        StockTable stock;
        stock[5] = {999, 0};  // leftovers of an earlier game must not survive
        ShuffleIntoStock(deck, stock, NoPump);
        std::set<CardCode> codes;
        for (std::int16_t i = 1; i <= 48; ++i) {
            EXPECT_EQ(stock[i].present, 1);
            codes.insert(stock[i].code);
        }
        EXPECT_EQ(codes.size(), 48u);
        EXPECT_EQ(*codes.begin(), 101);
        EXPECT_EQ(*codes.rbegin(), 412);
    }
}

TEST_F(ShuffleTest, SameTimeGivesSameDealAndDifferentTimesDiffer)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    SetTimeOfDaySource(Noon);
    StockTable first, second, other;
    ShuffleIntoStock(deck, first, NoPump);
    ShuffleIntoStock(deck, second, NoPump);
    SetTimeOfDaySource(Late);
    ShuffleIntoStock(deck, other, NoPump);
    bool differs = false;
    for (std::int16_t i = 1; i <= 48; ++i) {
        EXPECT_EQ(first[i].code, second[i].code);
        differs = differs || first[i].code != other[i].code;
    }
    EXPECT_TRUE(differs);
}

TEST_F(ShuffleTest, DealPumpsBeforeEveryDrawAndEveryAcceptedCard)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    SetTimeOfDaySource(Noon);

    // Count the draws the deal makes by replaying the generator from the same seed.
    RandomState = SeedForTime(Noon());
    std::set<std::int16_t> taken;
    int draws = 0;
    while (taken.size() < 48) {
        taken.insert(NextRandomIndex());
        ++draws;
    }

    pumpCalls = 0;
    StockTable stock;
    ShuffleIntoStock(deck, stock, CountingPump);
    EXPECT_EQ(pumpCalls, draws + 48);
    EXPECT_GT(draws, 48);  // rejected draws happened and changed nothing but the generator
}

}  // namespace
}  // namespace solitario
