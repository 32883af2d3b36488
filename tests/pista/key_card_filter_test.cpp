#include "pista/key_card_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pista/day_seeds.h"
#include "played_games.h"

namespace solitario::pista {
namespace {

using testing::DayMilliseconds;
using testing::GameOver;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

// One record of a game's middle, as the companion meets a game already under way.
struct MiddleRecord {
    std::string where;
    std::uint32_t seed = 0;
    ScreenRecord record;
};

// Games played to their middle at random (with always-play's clicks most of the time, as a player
// would) and by always-play alone, each seen in one record with a card turned in its pass: the
// first record after so many clicks whose pattern the filter narrows (one that pins no row), the
// slow case of a search through the whole day, with its pass saved or not as asked.
std::vector<MiddleRecord> MiddleRecords()
{
    constexpr int MORE_CLICKS = 200;  // clicks allowed past the given ones to reach such a record
    std::vector<MiddleRecord> records;
    const struct {
        double randomShare;  // clicks made at random, the rest as always-play makes them
        int clicks;
        bool saved;  // the record's pass has played a card
    } players[] = {{0.1, 60, true}, {0.1, 150, false}, {0.0, 80, true}, {0.0, 120, false}};
    for (const auto& player : players) {
        for (const int ms : DayMilliseconds(6, 131)) {
            const std::uint32_t seed = SeedOfMillisecond(ms);
            GameState state = NewGameOfSeed(seed);
            ScreenModel model(state);
            std::mt19937 random(static_cast<unsigned>(ms));
            for (int click = 0; !GameOver(model.screen) && click < player.clicks + MORE_CLICKS; ++click) {
                model.Click(state, RandomClick(state, random, player.randomShare));
                if (click + 1 < player.clicks || GameOver(model.screen)) continue;
                if (model.screen.passSaved != player.saved) continue;
                if (!KeyCardFilter(PatternOf({model.screen})).Narrows()) continue;
                records.push_back({"ms " + std::to_string(ms) + ", click " + std::to_string(click + 1) +
                                       ", random share " + std::to_string(player.randomShare),
                                   seed, model.screen});
                break;
            }
        }
    }
    return records;
}

// The filter's two paths, each forced in turn: one seed at a time on every processor, and eight
// at a time where the processor has AVX2.
struct Path {
    const char* name;
    bool narrowOnly;
};

// Keep as one path deals, the switch set back to the processor's own afterwards.
std::vector<std::uint32_t> KeptBy(const Path& path, const KeyCardFilter& filter, const std::vector<std::uint32_t>& seeds)
{
    KeyCardFilter::DealNarrowOnly(path.narrowOnly);
    EXPECT_EQ(KeyCardFilter::Wide(), !path.narrowOnly) << path.name;
    std::vector<std::uint32_t> kept;
    filter.Keep(seeds.data(), seeds.size(), kept);
    KeyCardFilter::DealNarrowOnly(false);
    return kept;
}

// The filter only saves the search work: every seed that fits a record's pattern passes it, on
// each path alike, over stretches of the day's seeds where they are one millisecond apart and
// where they are consecutive bit patterns; and both paths keep the same seeds.
TEST(KeyCardFilterTest, KeepsEverySeedThatFitsAndRejectsMostOthers)
{
    constexpr int STRETCH_MS = 40000;
    const int stretches[] = {2 * MS_PER_HOUR, 13 * MS_PER_HOUR};
    std::vector<Path> paths = {{"one seed at a time", true}};
    if (KeyCardFilter::Wide()) {
        paths.push_back({"eight seeds at a time", false});
    } else {
        std::printf("no AVX2 here: the eight-lane path is not checked\n");
    }
    long seeds = 0;
    long fitting = 0;
    long kept = 0;
    long exact = 0;
    const std::vector<MiddleRecord> records = MiddleRecords();
    ASSERT_GE(records.size(), 15u);
    // Both kinds of limit before the first key card: a pass that has played nothing holds the
    // count to the cards turned (the filter then counts on the way), a saved one lets most on.
    const auto saved = std::count_if(records.begin(), records.end(),
                                     [](const MiddleRecord& middle) { return middle.record.passSaved; });
    ASSERT_GE(saved, 3);
    ASSERT_GE(static_cast<long>(records.size()) - saved, 3);
    for (const MiddleRecord& middle : records) {
        const DealPattern pattern = PatternOf({middle.record});
        const KeyCardFilter filter(pattern);
        exact += filter.Exact() ? 1 : 0;
        for (const int firstMs : stretches) {
            std::vector<std::uint32_t> stretch;
            ForEachSeed(firstMs, firstMs + STRETCH_MS, [&](std::uint32_t seed) { stretch.push_back(seed); });
            // The game's own deal among them.
            stretch.push_back(middle.seed);
            std::vector<std::uint32_t> fits;
            for (const std::uint32_t seed : stretch) {
                if (FitsPattern(seed, pattern)) fits.push_back(seed);
            }
            std::vector<std::uint32_t> fitsSorted = fits;
            std::sort(fitsSorted.begin(), fitsSorted.end());
            const std::vector<std::uint32_t> narrow = KeptBy(paths.front(), filter, stretch);
            for (const Path& path : paths) {
                const std::vector<std::uint32_t> keptHere = KeptBy(path, filter, stretch);
                // The same seeds as the other path, in the stretch's order.
                ASSERT_EQ(keptHere, narrow) << middle.where << ", " << path.name;
                // Seeds of the stretch in its order, every seed that fits among them, and where
                // the filter says so nothing else.
                std::size_t next = 0;
                for (const std::uint32_t seed : stretch) {
                    const bool keptSeed = next < keptHere.size() && keptHere[next] == seed;
                    next += keptSeed ? 1 : 0;
                    if (!keptSeed) {
                        ASSERT_FALSE(std::binary_search(fitsSorted.begin(), fitsSorted.end(), seed))
                            << middle.where << ", " << path.name << ": seed " << seed << " fits";
                    }
                }
                ASSERT_EQ(next, keptHere.size()) << middle.where << ", " << path.name;
                if (filter.Exact()) {
                    ASSERT_EQ(keptHere, fits) << middle.where << ", " << path.name;
                }
            }
            fitting += static_cast<long>(fits.size());
            seeds += static_cast<long>(stretch.size());
            kept += static_cast<long>(narrow.size());
        }
    }
    // Enough seeds fit for the check to mean something, the filter does its work, and most records
    // leave the loop nothing after the filter.
    EXPECT_GE(exact * 2, static_cast<long>(records.size())) << exact;
    EXPECT_GT(fitting, 1000) << fitting;
    EXPECT_LT(kept * 5, seeds) << kept << " of " << seeds;
}

// A pattern that pins rows, or that names no key card, is left to the pattern itself.
TEST(KeyCardFilterTest, StandsAsideWhereItKnowsNothing)
{
    GameState state = NewGameOfSeed(SeedOfMillisecond(5 * MS_PER_HOUR));
    ScreenModel model(state);
    const ScreenRecord fresh = model.screen;
    model.Click(state, Click::Stock);
    const std::uint32_t seeds[] = {1, 2, 3, 0x47000000u};
    for (const DealPattern& pattern : {PatternOf({fresh}), PatternOf({fresh, model.screen})}) {
        const KeyCardFilter filter(pattern);
        EXPECT_FALSE(filter.Narrows());
        std::vector<std::uint32_t> kept;
        filter.Keep(seeds, std::size(seeds), kept);
        EXPECT_EQ(kept, std::vector<std::uint32_t>(std::begin(seeds), std::end(seeds)));
    }
}

}  // namespace
}  // namespace solitario::pista
