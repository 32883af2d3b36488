/*
 * Tests the shuffle: the generator's step and the index it draws, the seed taken from the time of
 * day, and the deal of the ordered deck into the stock table. Tests that need a clock install a
 * time-of-day source, and TearDown removes it again. Pinned deals fix both the rows and how many
 * draws each card took. The pump tests replay the generator step (state * 134775813 + 1)
 * themselves and compare it with what each pump call sees in the stock table and in RandomState.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "core/shuffle.h"

namespace solitario {
namespace {

TimeOfDay Noon() { return {12, 0, 0, 0}; }
TimeOfDay Late() { return {23, 59, 59, 999}; }
TimeOfDay Midnight() { return {0, 0, 0, 0}; }  // seeds RandomState 0

// A global, because a pump is a plain function with no arguments; each test that reads it must set
// it to zero first.
int pumpCalls = 0;
void CountingPump() { ++pumpCalls; }

class ShuffleTest : public ::testing::Test {
protected:
    // Without this, a clock installed by one test would seed the deals of the next.
    void TearDown() override { SetTimeOfDaySource(nullptr); }
};

TEST_F(ShuffleTest, GeneratorFollowsKnownSequence)
{
    // Each draw first steps the state and then draws the index: from 0 the state becomes 0 *
    // 134775813 + 1 = 1, and then 1 * 134775813 + 1 = 134775814.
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
    // Starting at the top of the range makes the first step wrap modulo 2^32.
    RandomState = 0xFFFFFFFFu;
    std::set<std::int16_t> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::int16_t k = NextRandomIndex();
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 48);
        seen.insert(k);
    }
    // After 100000 draws, every one of the 48 indices must have appeared, not only stayed in
    // range.
    EXPECT_EQ(seen.size(), 48u);
}

TEST_F(ShuffleTest, SeedIsTheSinglePrecisionPatternOfSecondsSinceMidnight)
{
    // Noon is 43200 seconds since midnight; the seed is the bit pattern of 43200.0 as a single.
    EXPECT_EQ(SeedForTime({12, 0, 0, 0}), 0x4728C000u);
    EXPECT_EQ(SeedForTime({0, 0, 0, 0}), 0u);
    EXPECT_EQ(SeedForTime({0, 0, 1, 500}), 0x3FC00000u);  // 1.5
    // 86399.999 is not representable: the nearest single is 86400.0 (0x47A8C000).
    EXPECT_EQ(SeedForTime({23, 59, 59, 999}), 0x47A8C000u);

    SetTimeOfDaySource(Noon);
    // Reads the installed source and stores its seed in RandomState.
    SeedFromTimeOfDay();
    EXPECT_EQ(RandomState, 0x4728C000u);
}

TEST_F(ShuffleTest, DealIsAPermutationWithEveryCardPresent)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    // Two different times, so the permutation check does not rest on one seed.
    for (TimeOfDaySource source : {Noon, Late}) {
        SetTimeOfDaySource(source);
        StockTable stock;
        ShuffleIntoStock(deck, stock, NoPump);
        std::set<CardCode> codes;
        for (std::int16_t i = 1; i <= 48; ++i) {
            EXPECT_EQ(stock[i].present, 1);
            codes.insert(stock[i].code);
        }
        // 48 distinct codes with these two ends pin the set of cards, not only its size.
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
    // The deck is reused unchanged, so the second deal must match the first exactly.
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
    // One pump before each draw and one for each accepted card.
    EXPECT_EQ(pumpCalls, draws + 48);
    EXPECT_GT(draws, 48);  // rejected draws happened and changed nothing but the generator
}

// Deals worked out from the rules by deal_reference.py (beside this file), not by the program.
struct PinnedDeal {
    const char* name;
    TimeOfDaySource time;
    std::uint32_t seed;
    std::array<CardCode, 48> rows;
    std::array<int, 48> drawsPerCard;  // the accepted draw and the rejected ones before it
};

// In the midnight deal the first three rows come from the draws 1, 2 and 42 of the known sequence.
// Each of them was taken at its first draw, so drawsPerCard starts 1, 1, 1.
const PinnedDeal PINNED_DEALS[] = {
    {"12:00:00.000", Noon, 0x4728C000u,
     {208, 105, 212, 402, 302, 306, 106, 309, 303, 305, 307, 304, 210, 204, 107, 403,
      412, 311, 401, 211, 301, 308, 409, 201, 404, 111, 108, 109, 203, 209, 205, 406,
      103, 101, 110, 206, 405, 207, 202, 104, 410, 408, 102, 411, 310, 312, 112, 407},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 3, 2, 2, 2, 1, 1, 1, 1,
      1, 1, 1, 1, 4, 2, 3, 6, 1, 2, 3, 3, 4, 4, 3, 9, 2, 19, 3, 3, 14, 8, 9, 26}},
    {"RandomState 0", Midnight, 0u,
     {101, 102, 406, 110, 202, 309, 204, 108, 206, 209, 104, 211, 405, 103, 203, 409,
      402, 310, 311, 112, 404, 212, 411, 407, 107, 301, 305, 308, 401, 303, 410, 307,
      412, 105, 304, 205, 312, 408, 109, 201, 306, 106, 403, 207, 111, 208, 302, 210},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 5, 1, 2, 5, 2,
      3, 2, 2, 3, 1, 2, 4, 1, 1, 4, 5, 3, 5, 3, 14, 2, 6, 6, 1, 2, 14, 17, 39, 2}},
};

// What a pump call sees of the deal under way.
struct PumpSight {
    std::uint32_t state;
    int rowsDealt;       // rows 1..n hold a present card
    bool restAreZero;    // and every row after them is still all zero
    bool operator==(const PumpSight& o) const
    {
        return state == o.state && rowsDealt == o.rowsDealt && restAreZero == o.restAreZero;
    }
};

std::ostream& operator<<(std::ostream& out, const PumpSight& s)
{
    return out << "{state " << s.state << ", rows " << s.rowsDealt << ", rest zero "
               << s.restAreZero << "}";
}

const StockTable* dealing = nullptr;
// Set only while a deal runs, so that WatchingPump can look at the table.
std::vector<PumpSight> sights;

void WatchingPump()
{
    int dealt = 0;
    // Counts the leading rows that hold a present card with a nonzero code.
    while (dealt < 48 && (*dealing)[dealt + 1].code != 0 && (*dealing)[dealt + 1].present == 1) {
        ++dealt;
    }
    bool restZero = true;
    // Any leftover row after the dealt ones makes this false.
    for (int row = dealt + 1; row <= 48; ++row) {
        restZero = restZero && (*dealing)[row].code == 0 && (*dealing)[row].present == 0;
    }
    sights.push_back({RandomState, dealt, restZero});
}

TEST_F(ShuffleTest, KnownTimesDealKnownTables)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    for (const PinnedDeal& pinned : PINNED_DEALS) {
        SetTimeOfDaySource(pinned.time);
        // Checking the seed first separates a wrong seed from a wrong deal.
        EXPECT_EQ(SeedForTime(pinned.time()), pinned.seed) << pinned.name;
        StockTable stock;
        ShuffleIntoStock(deck, stock, NoPump);
        for (std::int16_t row = 1; row <= 48; ++row) {
            EXPECT_EQ(stock[row].code, pinned.rows[row - 1]) << pinned.name << ", row " << row;
        }
    }
}

TEST_F(ShuffleTest, PumpRunsBeforeEachCardAndEachDrawWhileLaterRowsAreStillZero)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    for (const PinnedDeal& pinned : PINNED_DEALS) {
        // One pump before each card, then one before each of its draws; a draw moves the
        // generator one step, and the card lands in the next row only after its last draw.
        std::vector<PumpSight> expected;
        std::uint32_t state = pinned.seed;
        // Each card costs 1 + drawsPerCard pumps. Its own pump and its first draw's pump both see
        // the state before that draw.
        for (int card = 0; card < 48; ++card) {
            expected.push_back({state, card, true});
            for (int draw = 0; draw < pinned.drawsPerCard[card]; ++draw) {
                expected.push_back({state, card, true});
                state = state * 134775813u + 1u;
            }
        }

        SetTimeOfDaySource(pinned.time);
        StockTable stock;
        // With stale rows in the table, the first sight can be all zero only if the deal clears
        // the table before its first pump.
        for (StockEntry& row : stock.rows) row = {999, 1};  // leftovers of an earlier game
        dealing = &stock;
        sights.clear();
        ShuffleIntoStock(deck, stock, WatchingPump);
        dealing = nullptr;
        ASSERT_EQ(sights.size(), expected.size()) << pinned.name;
        for (std::size_t call = 0; call < expected.size(); ++call) {
            ASSERT_EQ(sights[call], expected[call]) << pinned.name << ", pump call " << call;
        }
        // After the deal, the generator has taken exactly the sum of drawsPerCard steps from the
        // seed.
        EXPECT_EQ(RandomState, state) << pinned.name;
    }
}

}  // namespace
}  // namespace solitario
