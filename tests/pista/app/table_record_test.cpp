// The record Pista hands its mind from what the recogniser read: every field where the mind
// expects it, nothing from a table not read whole, the prompt's kind from the foundations, and
// a fresh table known as one. The records to compare with come from the mind's own RecordOf on
// games played by the core's rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game.h"
#include "solver/autoplay.h"
#include "core/shuffle.h"
#include "pista/advisor.h"
#include "pista/app/table_record.h"

namespace solitario::pista {
namespace {

GameState NoonGame()
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    StockTable stock;
    DealFromSeed(SeedForTime({12, 0, 3, 678}), deck, stock);
    GameState state;
    NewGameWithStock(state, stock);
    return state;
}

// What the recogniser reads of the window showing `record`, every field recognised.
TableReading ReadingOf(const ScreenRecord& record)
{
    TableReading reading;
    reading.recognised = true;
    for (int suit = 1; suit <= SUIT_COUNT; ++suit) {
        reading.foundations[static_cast<std::size_t>(suit - 1)] = {true, record.foundation[suit], ""};
    }
    reading.waste = {true, record.waste, ""};
    reading.stock = {true, record.stockShowsBack ? 1 : 0, ""};
    reading.previousCard = {true, record.previousTurned, ""};
    reading.savedPass = {true, record.passSaved ? 1 : 0, ""};
    reading.cardsLeft = {true, record.cardsLeft, ""};
    reading.score = {true, record.points, ""};
    reading.cardsTurned = {true, record.cardsTurned, ""};
    reading.passes = {true, record.passes, ""};
    reading.lastPlayed = {true, record.lastPlayed, ""};
    return reading;
}

TEST(TableRecord, EveryRecordOfAGameComesBackFromItsReading)
{
    GameState state = NoonGame();
    NullView view;
    int clicks = 0, fresh = 0;
    // Always-play: the waste's card when it fits, the stock otherwise, until a prompt.
    for (;;) {
        const ScreenRecord expected = RecordOf(state);
        if (expected.prompt != Prompt::None) break;
        const std::optional<ScreenRecord> record = RecordOfReading(ReadingOf(expected), false);
        ASSERT_TRUE(record.has_value()) << "after " << clicks << " clicks";
        EXPECT_TRUE(*record == expected) << "after " << clicks << " clicks";
        EXPECT_EQ(IsFreshTable(*record), clicks == 0) << "after " << clicks << " clicks";
        fresh += IsFreshTable(*record) ? 1 : 0;
        ApplyClick(state, view, ChooseAutoClick(state));
        ++clicks;
    }
    EXPECT_GT(clicks, 48);
    EXPECT_EQ(fresh, 1);
}

TEST(TableRecord, NoRecordFromATableNotReadWhole)
{
    const TableReading whole = ReadingOf(RecordOf(NoonGame()));
    const std::pair<const char*, std::function<void(TableReading&)>> cases[] = {
        {"not the game's table", [](TableReading& r) { r.recognised = false; }},
        {"a foundation", [](TableReading& r) { r.foundations[2].recognised = false; }},
        {"the waste", [](TableReading& r) { r.waste.recognised = false; }},
        {"the stock", [](TableReading& r) { r.stock.recognised = false; }},
        {"the panel's picture", [](TableReading& r) { r.previousCard.recognised = false; }},
        {"the saved pass", [](TableReading& r) { r.savedPass.recognised = false; }},
        {"the cards left", [](TableReading& r) { r.cardsLeft.recognised = false; }},
        {"the score", [](TableReading& r) { r.score.recognised = false; }},
        {"the cards turned", [](TableReading& r) { r.cardsTurned.recognised = false; }},
        {"the passes", [](TableReading& r) { r.passes.recognised = false; }},
        {"the last card's label", [](TableReading& r) { r.lastPlayed.recognised = false; }},
    };
    ASSERT_TRUE(RecordOfReading(whole, false).has_value());
    for (const auto& [what, unread] : cases) {
        TableReading reading = whole;
        unread(reading);
        EXPECT_FALSE(RecordOfReading(reading, false).has_value()) << what;
        EXPECT_FALSE(RecordOfReading(reading, true).has_value()) << what << ", a prompt up";
    }
}

TEST(TableRecord, APromptBesideTheTableIsAWinOnlyOverFourKings)
{
    ScreenRecord kings;
    kings.foundation = {0, 112, 212, 312, 412};
    ScreenRecord threeKings;
    threeKings.foundation = {0, 112, 212, 311, 412};
    const struct {
        const char* what;
        ScreenRecord shown;
        bool prompt;
        Prompt expected;
    } cases[] = {
        {"four kings, a prompt", kings, true, Prompt::Won},
        {"three kings, a prompt", threeKings, true, Prompt::Lost},
        {"a fresh table, a prompt", ScreenRecord{}, true, Prompt::Lost},
        {"three kings, no prompt", threeKings, false, Prompt::None},
    };
    for (const auto& c : cases) {
        const std::optional<ScreenRecord> record = RecordOfReading(ReadingOf(c.shown), c.prompt);
        ASSERT_TRUE(record.has_value()) << c.what;
        EXPECT_EQ(record->prompt, c.expected) << c.what;
    }
}

// A table read whole that no game can show is refused by the mind: nothing is advised from it.
TEST(TableRecord, TheMindRejectsATableNoGameShows)
{
    ScreenRecord shown = RecordOf(NoonGame());
    shown.foundation[2] = 205;
    shown.waste = 203;  // the 3 of copas is on its foundation already
    const std::optional<ScreenRecord> record = RecordOfReading(ReadingOf(shown), false);
    ASSERT_TRUE(record.has_value());
    Advisor advisor(0);
    const Advice advice = advisor.See(*record, 0);
    EXPECT_EQ(advice.verdict, Verdict::Rejected);
    EXPECT_FALSE(advice.next.has_value());
}

}  // namespace
}  // namespace solitario::pista
