#include "pista/deal_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pista/deal_search.h"
#include "played_games.h"

namespace solitario::pista {
namespace {

using testing::DayMilliseconds;
using testing::GameOver;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

// The pattern only saves the search work: every seed whose deal shows the records, as the state
// rebuilt from them judges it, fits the pattern, so the deals the search counts are all of them.
// The seeds around the game's own are mostly other deals; a record of a game's middle leaves
// thousands of the day's deals, a few of them among these.
TEST(DealPatternTest, EveryDealThatShowsTheRecordsFitsTheirPattern)
{
    constexpr int SEEDS_AROUND = 20000;
    const struct {
        const char* what;
        int clicks;     // random clicks before the records are taken
        int recorded;   // records taken, one a click, the last of them ending the clicks
    } moments[] = {{"the first clicks", 0, 3}, {"the middle, one record", 60, 1},
                   {"the middle, three records", 60, 3}, {"late, one record", 150, 1}};
    long shown = 0;
    for (const auto& moment : moments) {
        for (const int ms : DayMilliseconds(8, 73)) {
            const std::uint32_t seed = SeedOfMillisecond(ms);
            GameState state = NewGameOfSeed(seed);
            ScreenModel model(state);
            std::mt19937 random(static_cast<unsigned>(ms));
            std::vector<ScreenRecord> records;
            const int clicks = moment.clicks + moment.recorded;
            for (int click = 0; click < clicks && !GameOver(model.screen); ++click) {
                model.Click(state, RandomClick(state, random, 0.3));
                if (click >= moment.clicks && !GameOver(model.screen)) records.push_back(model.screen);
            }
            if (records.empty()) continue;
            const DealPattern pattern = PatternOf(records);
            for (std::uint32_t other = seed - SEEDS_AROUND / 2; other != seed + SEEDS_AROUND / 2;
                 ++other) {
                if (FollowRecords(DealRowsOfSeed(other), records).Empty()) continue;
                ++shown;
                ASSERT_TRUE(FitsPattern(other, pattern))
                    << moment.what << ", ms " << ms << ": seed " << other << " shows the records";
            }
        }
    }
    // Enough deals besides the games' own for the check to mean something.
    EXPECT_GT(shown, 200) << shown;
}

}  // namespace
}  // namespace solitario::pista
