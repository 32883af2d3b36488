/*
 * Checks three things about screen records. First, the record RecordOf derives from a game state
 * matches what ScreenModel draws, after every click of many random games. Second, CardOfLabel
 * reads back exactly the labels CardLabel writes. Third, ImpossibleRecordReason rejects altered
 * copies of one mid-game record with a reason naming the broken rule. The first test walks deals
 * click by click through the model. The last applies one lambda per case to a fresh MidGame record
 * and looks for an expected phrase in the returned reason.
 */
#include "pista/screen_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "played_games.h"

namespace solitario::pista {
namespace {

using testing::DayMilliseconds;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

// The record derived from the rules' state is the window as its drawing calls leave it, after
// every click of random games, the prompts included (behind the win prompt only the table: the
// panel there still shows the moment before the last card).
TEST(ScreenRecordTest, RecordOfTheStateIsWhatTheWindowDraws)
{
    // A win is counted once, at its win prompt. A loss is counted on the click whose record shows
    // the loss prompt, after which the loop condition ends that game.
    int wins = 0;
    int losses = 0;
    // Each millisecond yields a seed and so a deal, and it also seeds the click generator, so the
    // printed ms reproduces a failing game exactly.
    for (const int ms : DayMilliseconds(3000, 3)) {
        GameState state = NewGameOfSeed(SeedOfMillisecond(ms));
        ScreenModel model(state);
        // Even before any click, the fresh state's record must already be the screen the model
        // draws.
        ASSERT_TRUE(RecordOf(state) == model.screen);
        std::mt19937 random(static_cast<unsigned>(ms));
        // Always-play wins a deal in twenty: a smaller share of random clicks lets some games win.
        const double randomShare = ms % 2 == 0 ? 0.3 : 0.02;
        // Only a win leaves through the break below; a loss ends the game through this condition
        // once the model shows its prompt.
        while (model.screen.prompt == Prompt::None) {
            model.Click(state, RandomClick(state, random, randomShare));
            ScreenRecord derived = RecordOf(state);
            // At a win the panel is not compared, so only the prompt, the foundations, an empty
            // waste and a hidden stock back are checked.
            if (model.screen.prompt == Prompt::Won) {
                EXPECT_EQ(derived.prompt, Prompt::Won);
                EXPECT_EQ(derived.foundation, model.screen.foundation);
                EXPECT_EQ(derived.waste, 0);
                EXPECT_FALSE(derived.stockShowsBack || model.screen.stockShowsBack);
                ++wins;
                break;
            }
            // Every other click must give field-for-field equality with the model's screen.
            ASSERT_TRUE(derived == model.screen) << "ms " << ms;
            // A record reached by real play must also pass the impossibility check, whose empty
            // string means no rule was broken.
            ASSERT_EQ(ImpossibleRecordReason(derived), "") << "ms " << ms;
            losses += derived.prompt == Prompt::Lost;
        }
    }
    // These floors keep the checks from passing on a run that rarely reached either ending.
    EXPECT_GT(wins, 20);
    EXPECT_GT(losses, 2000);
}

// Round trip over every suit and rank. Then texts that differ from a written label in spacing,
// rank or suit spelling must all give 0, meaning no card.
TEST(ScreenRecordTest, CardOfLabelReadsEveryLabelAndNothingElse)
{
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) {
            EXPECT_EQ(CardOfLabel(CardLabel(rank, suit).View()), MakeCardCode(suit, rank));
        }
    }
    for (const char* text : {"", " 13 de  copas ", " 0 de  oro ", " 5 de  copa ", "5 de  copas "}) {
        EXPECT_EQ(CardOfLabel(text), 0) << text;
    }
}

// A record of the middle of a game: three foundations started, the pass saved, four cards on.
ScreenRecord MidGame()
{
    // ImpossibleRecordReason accepts this record, as the last test asserts first, so each case
    // breaks exactly one rule from a valid base.
    ScreenRecord r;
    r.foundation = {0, 103, 201, 301, 0};
    r.waste = 412;
    r.stockShowsBack = true;
    r.passSaved = true;
    r.cardsLeft = 43;
    r.points = 80;
    r.cardsTurned = 10;
    r.passes = 1;
    r.lastPlayed = 301;
    r.previousTurned = 209;
    return r;
}

// One rejected record. what labels a failure, change edits a copy of MidGame, and reasonSays is a
// phrase the returned reason must contain.
struct ImpossibleCase {
    const char* what;
    std::function<void(ScreenRecord&)> change;
    const char* reasonSays;
};

TEST(ScreenRecordTest, ImpossibleRecordsAreRejectedWithAReason)
{
    // If the base were already rejected, every case could pass on the base's reason rather than
    // its own.
    ASSERT_EQ(ImpossibleRecordReason(MidGame()), "");
    const ImpossibleCase cases[] = {
        {"a foundation holds another suit's card", [](ScreenRecord& r) { r.foundation[1] = 204; },
         "a card of copas"},
        {"a foundation shows no card", [](ScreenRecord& r) { r.foundation[4] = 413; }, "no card"},
        {"the waste shows a card already played", [](ScreenRecord& r) { r.waste = 102; },
         "on its foundation"},
        {"the waste shows no card", [](ScreenRecord& r) { r.waste = 500; }, "no card"},
        {"one card left too many", [](ScreenRecord& r) { r.cardsLeft = 44; }, "cards left"},
        {"points for a card not played", [](ScreenRecord& r) { r.points = 120; }, "points"},
        {"the last card played is under another", [](ScreenRecord& r) { r.lastPlayed = 102; },
         "not on top"},
        {"cards played and an empty label", [](ScreenRecord& r) { r.lastPlayed = 0; }, "label"},
        {"more passes than cards played", [](ScreenRecord& r) { r.passes = 6; }, "passes"},
        {"the stock gone in a pass that played nothing",
         [](ScreenRecord& r) {
             // Both fields change together so that only the rule about a pass that played nothing
             // is broken, and not the one about the saved pass.
             r.stockShowsBack = false;
             r.passSaved = false;
         },
         "played nothing"},
        {"an odd count turned in the first pass",
         [](ScreenRecord& r) {
             r.passes = 0;
             r.cardsTurned = 9;
         },
         "odd"},
        {"no picture with cards turned", [](ScreenRecord& r) { r.previousTurned = 0; }, "picture"},
        {"the stock and the waste empty with cards left",
         [](ScreenRecord& r) {
             r.stockShowsBack = false;
             r.cardsTurned = 44;
             r.waste = 0;
         },
         "no stock and no waste"},
        {"the stock gone before every card was turned",
         [](ScreenRecord& r) { r.stockShowsBack = false; }, "turned"},
        {"the win prompt over cards in play", [](ScreenRecord& r) { r.prompt = Prompt::Won; },
         "win prompt"},
        {"the loss prompt over a saved pass",
         [](ScreenRecord& r) {
             r.prompt = Prompt::Lost;
             r.stockShowsBack = false;
         },
         "loss prompt"},
        {"a waste card at a pass's start", [](ScreenRecord& r) { r.cardsTurned = 0; },
         "no card turned"},
    };
    // Each case starts from its own copy, so no change carries into the next case.
    for (const ImpossibleCase& c : cases) {
        ScreenRecord record = MidGame();
        c.change(record);
        const std::string reason = ImpossibleRecordReason(record);
        // The check is a substring search, so the reason's wording may change as long as the
        // phrase remains.
        EXPECT_NE(reason.find(c.reasonSays), std::string::npos) << c.what << ": " << reason;
    }
}

}  // namespace
}  // namespace solitario::pista
