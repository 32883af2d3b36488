#include "pista/twin_decks.h"

#include <gtest/gtest.h>

#include "pista/day_seeds.h"
#include "pista/deal_search.h"

namespace solitario::pista {
namespace {

// The shipped table is the day's: every seed that deals an earlier seed's deck, and no other,
// each named by the earliest seed of its deck (12,780 seeds deal 6,366 decks twice or thrice).
TEST(TwinDecksTest, TheShippedTableIsTheDays)
{
    const std::vector<TwinSeed> found = FindTwinSeeds();
    EXPECT_EQ(found.size(), 12780u - 6366u);
    EXPECT_TRUE(found == TwinSeeds()) << "the table differs from the day's: write it anew with twin_decks_table";
    for (const TwinSeed& twin : found) {
        ASSERT_LT(twin.earliest, twin.seed);
        ASSERT_TRUE(SameDeck(twin.seed, twin.earliest));
        ASSERT_EQ(EarliestTwin(twin.earliest), twin.earliest);
    }
    EXPECT_EQ(EarliestMsDealing(SeedOfMillisecond(12911747)), 6757868);  // 03:35:11.747 deals 01:52:37.868's deck
    EXPECT_EQ(EarliestMsDealing(SeedOfMillisecond(12 * MS_PER_HOUR + 3678)), FirstMsOfSeed(SeedOfMillisecond(12 * MS_PER_HOUR + 3678)));
}

}  // namespace
}  // namespace solitario::pista
