#include "pista/state_rebuild.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pista/deal_pattern.h"
#include "pista/deal_search.h"
#include "played_games.h"
#include "tests/core/game_state_fields.h"

namespace solitario::pista {
namespace {

using solitario::testing::DifferingFields;
using solitario::testing::FieldNames;
using testing::DayMilliseconds;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

// Fields each click writes before it reads them: no screen shows them, and no rebuild needs them.
const FieldNames WRITTEN_BEFORE_READ = {"cardsTurned", "playedNow", "shownRank", "shownSuit",
                                        "suitNameText"};

FieldNames Differing(const GameState& rebuilt, const GameState& truth)
{
    FieldNames differing;
    for (const std::string& name : DifferingFields(rebuilt, truth)) {
        bool transient = false;
        for (const std::string& skip : WRITTEN_BEFORE_READ) transient |= name == skip;
        if (!transient) differing.push_back(name);
    }
    return differing;
}

std::string Names(const FieldNames& names)
{
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

TEST(StateRebuild, SweepSmoke)
{
    long clicks = 0;
    long ambiguous = 0;
    long guessed = 0;
    for (const int ms : DayMilliseconds(2000, 7)) {
        const std::uint32_t seed = SeedOfMs(ms);
        const DealRows deal = DealRowsOfSeed(seed);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        std::mt19937 random(static_cast<unsigned>(ms));
        std::vector<ScreenRecord> records{model.screen};
        Unseens tracked = UnseensShowing(deal, model.screen);
        ASSERT_EQ(tracked.count, 1);
        for (int click = 0; click < 400 && model.screen.prompt == Prompt::None; ++click) {
            const ScreenRecord before = model.screen;
            model.Click(state, RandomClick(state, random, 0.3));
            ++clicks;
            const ScreenRecord& shown = model.screen;
            const ScreenRecord derived = RecordOf(state);
            if (shown.prompt == Prompt::Won) {
                ASSERT_EQ(derived.prompt, Prompt::Won);
                break;
            }
            ASSERT_TRUE(shown == derived) << "ms " << ms << " click " << click;
            ASSERT_EQ(ImpossibleRecordReason(shown), "") << "ms " << ms << " click " << click;
            if (shown.prompt != Prompt::None) break;
            tracked = FollowRecord(deal, before, tracked, shown);
            ASSERT_EQ(tracked.count, 1) << "ms " << ms << " click " << click;
            const GameState rebuilt = StateShowing(deal, shown, *tracked.begin());
            ASSERT_EQ(Names(Differing(rebuilt, state)), "") << "ms " << ms << " click " << click;
            const Unseens alone = UnseensShowing(deal, shown);
            bool found = false;
            for (const Unseen& u : alone) {
                if (u.position != state.position) continue;
                found = true;
                guessed += u.lastTurned != state.shownIndex;
            }
            ambiguous += alone.count > 1;
            ASSERT_TRUE(found) << "ms " << ms << " click " << click << " pos " << state.position;
            records.push_back(shown);
            ASSERT_TRUE(FitsPattern(seed, PatternOf(records))) << "ms " << ms << " click " << click;
            ASSERT_TRUE(FitsPattern(seed, PatternOf({shown}))) << "ms " << ms << " click " << click;
        }
    }
    std::printf("clicks %ld ambiguous %ld guessed wrong %ld\n", clicks, ambiguous, guessed);
}

}  // namespace
}  // namespace solitario::pista
