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
using testing::DayMilliseconds;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

// Fields each click writes before it reads them: no screen shows them, and nothing needs them.
bool WrittenBeforeRead(const std::string& field)
{
    for (const char* name : {"cardsTurned", "playedNow", "shownRank", "shownSuit", "suitNameText"}) {
        if (field == name) return true;
    }
    return false;
}

// The fields in which the rebuilt state differs from the rules' own, as one line.
std::string Differing(const GameState& rebuilt, const GameState& truth, bool lastTurnedKnown)
{
    std::string names;
    for (const std::string& name : DifferingFields(rebuilt, truth)) {
        if (WrittenBeforeRead(name) || (!lastTurnedKnown && name == "shownIndex")) continue;
        names += name + " ";
    }
    return names;
}

constexpr int DEALS = 100000;
constexpr int MAX_CLICKS = 400;
constexpr int PATTERN_EVERY = 16;  // clicks between checks of the pattern of all records so far

// Over deals of the day and random click sequences through the core's rules, after every click:
//  - followed click by click from the fresh table, the state rebuilt from the records is the
//    rules' state;
//  - judged from its record alone, one of the states offered is the rules' state, but for the
//    last row turned where the record leaves it open (the picture shows it after a click that
//    turns a single card, when it is rebuilt again);
//  - the deal fits the pattern of the records so far, and of that record alone.
TEST(StateRebuildTest, RebuildsTheRulesStateAfterEveryClickOfRandomGames)
{
    long clicks = 0;
    long open = 0;
    long lastTurnedGuessed = 0;
    for (const int ms : DayMilliseconds(DEALS, 7)) {
        const std::uint32_t seed = SeedOfMillisecond(ms);
        const DealRows deal = DealRowsOfSeed(seed);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        std::mt19937 random(static_cast<unsigned>(ms));
        const int length = std::uniform_int_distribution<int>(1, MAX_CLICKS)(random);
        std::vector<ScreenRecord> records{model.screen};
        Unseens followed = UnseensShowing(deal, model.screen);
        for (int click = 1; click <= length; ++click) {
            const ScreenRecord before = model.screen;
            model.Click(state, RandomClick(state, random, 0.3));
            const ScreenRecord& shown = model.screen;
            if (shown.prompt != Prompt::None) break;
            ++clicks;
            const auto where = [&] { return "ms " + std::to_string(ms) + " click " + std::to_string(click); };

            followed = FollowRecord(deal, before, followed, shown);
            ASSERT_EQ(followed.count, 1) << where();
            ASSERT_EQ(Differing(StateShowing(deal, shown, *followed.begin()), state, true), "")
                << where();

            const Unseens alone = UnseensShowing(deal, shown);
            const Unseen* truth = nullptr;
            for (const Unseen& unseen : alone) {
                if (unseen.position == state.position) truth = &unseen;
            }
            ASSERT_NE(truth, nullptr) << where() << " position " << state.position;
            ASSERT_EQ(Differing(StateShowing(deal, shown, *truth), state, false), "") << where();
            open += alone.count > 1;
            lastTurnedGuessed += truth->lastTurned != state.shownIndex;

            records.push_back(shown);
            if (click % PATTERN_EVERY == 0) {
                ASSERT_TRUE(FitsPattern(seed, PatternOf(records))) << where();
            }
            ASSERT_TRUE(FitsPattern(seed, PatternOf({shown}))) << where();
        }
    }
    // The screen leaves the position open only rarely, and the last row turned seldom.
    EXPECT_LT(open, clicks / 200);
    EXPECT_LT(lastTurnedGuessed, clicks / 20);
}

}  // namespace
}  // namespace solitario::pista
