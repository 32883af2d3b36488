#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/time_of_day.h"
#include "solver/autoplay.h"
#include "tests/core/game_state_fields.h"

namespace solitario {
namespace {

using testing::AllFields;
using testing::AfterNewGame;
using testing::DifferingFields;
using testing::FieldNames;

// Records every view call; a panel refresh records what the panel would show at that moment.
class RecordingView final : public GameView {
public:
    explicit RecordingView(const GameState& state) : state_(state) {}

    void RefreshPanel() override
    {
        calls.push_back("Panel saved=" + std::to_string(state_.passSaved) +
                        " left=" + std::to_string(state_.cardsLeft) +
                        " points=" + std::to_string(state_.points) +
                        " drawn=" + std::to_string(state_.drawCount) +
                        " passes=" + std::to_string(state_.passCount) +
                        " prev=" + std::to_string(state_.previousShownIndex) + " last='" +
                        std::string(state_.lastTakenText.View()) + "'");
    }
    void ShowOnWaste(CardCode code) override { calls.push_back("Waste " + std::to_string(code)); }
    void ClearWaste() override { calls.push_back("ClearWaste"); }
    void ShowOnFoundation(Suit suit, CardCode code) override
    {
        calls.push_back("Foundation " + std::to_string(suit) + " " + std::to_string(code));
    }
    void ClearStock() override { calls.push_back("ClearStock"); }
    void ShowStockBack() override { calls.push_back("StockBack"); }

    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;

private:
    const GameState& state_;
};

using Calls = std::vector<std::string>;

// A stock table with the given codes at the given rows and every other card after them in deck
// order, so that a test names only the rows it cares about.
StockTable StockWith(std::initializer_list<std::pair<std::int16_t, CardCode>> placed)
{
    StockTable stock;
    std::vector<bool> used(500, false);
    for (const auto& [row, code] : placed) {
        stock[row] = {code, 1};
        used[code] = true;
    }
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    std::int16_t next = 1;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        if (stock[row].code != 0) continue;
        while (used[deck[next]]) ++next;
        stock[row] = {deck[next++], 1};
    }
    return stock;
}

// Each pair of rows holds two consecutive ranks, the higher first, suit after suit: the always-
// play strategy wins it in a single pass.
StockTable WinningStock()
{
    StockTable stock;
    std::int16_t row = 1;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; rank += 2) {
            stock[row++] = {MakeCardCode(suit, rank + 1), 1};
            stock[row++] = {MakeCardCode(suit, rank), 1};
        }
    }
    return stock;
}

class GameTest : public ::testing::Test {
protected:
    void Deal(const StockTable& stock)
    {
        NewGameWithStock(state, stock);
        view.calls.clear();
    }
    StockOutcome Stock() { return TurnStockCards(state, view); }
    WasteOutcome Waste()
    {
        const WasteOutcome outcome = PlayWasteCard(state, view);
        StartNewPassIfDue(state, view);
        return outcome;
    }

    GameState state;
    RecordingView view{state};
};

const char* const PANEL_START = "Panel saved=0 left=48 points=0 drawn=0 passes=0 prev=0 last=''";

TEST_F(GameTest, FirstStockClickTurnsTwoCardsAndRefreshesBeforeEach)
{
    Deal(StockWith({{1, 305}, {2, 110}}));
    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_EQ(view.Take(), (Calls{PANEL_START,
                                  "Panel saved=0 left=48 points=0 drawn=1 passes=0 prev=0 last=''",
                                  "Panel saved=0 left=48 points=0 drawn=2 passes=0 prev=1 last=''",
                                  "Waste 110"}));
    EXPECT_EQ(state.position, 2);
    EXPECT_EQ(state.shownIndex, 2);
    EXPECT_EQ(state.previousShownIndex, 1);
    EXPECT_EQ(state.drawCount, 2);

    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_EQ(view.calls.back(), "Waste " + std::to_string(state.stock[4].code));
    EXPECT_EQ(state.previousShownIndex, 3);
}

TEST_F(GameTest, PassWithNoCardPlayedIsLostWhenStockRunsOut)
{
    // Row 48 could be played at once, but the pass is lost before the player can click it.
    Deal(StockWith({{47, 305}, {48, 101}}));
    for (int click = 1; click < 24; ++click) ASSERT_EQ(Stock(), StockOutcome::Nothing);
    view.calls.clear();
    EXPECT_EQ(Stock(), StockOutcome::Lost);
    EXPECT_EQ(view.Take().size(), 5u);  // three panels, then:
    EXPECT_EQ(state.position, 48);
    EXPECT_EQ(state.passEnded, 0);

    // A click that slips through after the loss starts the stock again from row 1.
    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_EQ(view.Take().size(), 1u);
    EXPECT_EQ(state.position, 0);
    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_EQ(state.position, 2);
}

TEST_F(GameTest, LastTwoCardsEndTheStockInTheSameClick)
{
    Deal(StockWith({{47, 305}, {48, 101}}));
    for (int click = 1; click < 24; ++click) Stock();
    view.calls.clear();
    Stock();
    const Calls calls = view.Take();
    EXPECT_EQ(calls[3], "Waste 101");
    EXPECT_EQ(calls[4], "ClearStock");
}

TEST_F(GameTest, SingleOrNoCardLeftInTheStock)
{
    struct Case {
        const char* name;
        std::int16_t position;                      // rows after it are considered
        std::vector<std::int16_t> playedRows;       // rows already on foundations
        StockOutcome outcome;
        Calls calls;
        std::int16_t positionAfter;
    };
    const StockTable stock = StockWith({{45, 305}, {48, 210}});
    const std::vector<Case> cases = {
        {"one card left before row 48", 44, {46, 47, 48}, StockOutcome::Nothing,
         {"P", "P", "Waste 305"}, 45},
        {"one card left at row 48", 46, {47}, StockOutcome::Lost,
         {"P", "P", "Waste 210", "ClearStock"}, 48},
        {"no card left", 45, {46, 47, 48}, StockOutcome::Lost, {"P", "ClearStock"}, 48},
    };
    for (const Case& c : cases) {
        Deal(stock);
        state.position = c.position;
        state.shownIndex = c.position;
        for (std::int16_t row : c.playedRows) state.stock[row].present = 0;
        EXPECT_EQ(Stock(), c.outcome) << c.name;
        Calls calls = view.Take();
        for (std::string& call : calls) {
            if (call.rfind("Panel", 0) == 0) call = "P";
        }
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(state.position, c.positionAfter) << c.name;
    }
}

TEST_F(GameTest, NoCardLeftKeepsTheWasteAndTheNextWasteClickStartsANewPass)
{
    // Row 2 is the ace of bastos: played at once, it saves the pass.
    Deal(StockWith({{1, 305}, {2, 101}, {48, 412}}));
    Stock();
    Waste();
    EXPECT_EQ(state.passSaved, 1);
    for (int click = 2; click < 24; ++click) ASSERT_EQ(Stock(), StockOutcome::Nothing);
    view.calls.clear();
    EXPECT_EQ(Stock(), StockOutcome::StockExhausted);
    EXPECT_EQ(view.Take().back(), "ClearStock");
    EXPECT_EQ(state.passEnded, 1);

    // While the pass has ended, stock clicks change nothing and refresh nothing.
    const GameState before = state;
    EXPECT_EQ(Stock(), StockOutcome::StockExhausted);
    EXPECT_EQ(view.Take(), Calls{"ClearStock"});
    EXPECT_EQ(state.drawCount, before.drawCount);
    EXPECT_EQ(state.position, 48);

    // The 12 of oros cannot be played: the click starts a new pass.
    const WasteOutcome outcome = Waste();
    EXPECT_FALSE(outcome.played);
    EXPECT_EQ(view.Take(), (Calls{"StockBack", "ClearWaste"}));
    EXPECT_EQ(state.passEnded, 0);
    EXPECT_EQ(state.passSaved, 0);
    EXPECT_EQ(state.position, 0);
    EXPECT_EQ(state.drawCount, 0);
    EXPECT_EQ(state.passCount, 1);
    EXPECT_EQ(state.points, 10);
    EXPECT_EQ(state.shownIndex, 48);  // the next turned card names it as its previous one

    // Row 2 has been played: rows 1 and 3 are turned, row 1 naming row 48 as its previous card.
    Stock();
    const Calls calls = view.Take();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[1].find("prev=48"), std::string::npos) << calls[1];
    EXPECT_EQ(state.previousShownIndex, 1);
    EXPECT_EQ(state.position, 3);
    EXPECT_EQ(state.shownIndex, 3);
}

TEST_F(GameTest, WhilePassEndedWasteCardsCanStillBePlayed)
{
    Deal(StockWith({{1, 305}, {2, 101}, {47, 412}, {48, 102}}));
    Stock();
    Waste();
    for (int click = 2; click <= 24; ++click) Stock();
    ASSERT_EQ(state.passEnded, 1);
    view.calls.clear();
    const WasteOutcome outcome = Waste();
    EXPECT_TRUE(outcome.played);
    EXPECT_EQ(view.Take(), (Calls{"Foundation 1 102", "Waste 412"}));
    EXPECT_EQ(state.passEnded, 1);
    EXPECT_EQ(state.position, 47);
}

TEST_F(GameTest, PlayingBackToRowOne)
{
    Deal(StockWith({{1, 102}, {2, 101}, {3, 104}, {4, 103}}));
    Stock();
    EXPECT_TRUE(Waste().played);
    EXPECT_EQ(view.Take().back(), "Waste 102");
    EXPECT_EQ(state.position, 1);
    EXPECT_EQ(std::string(state.lastTakenText.View()), " 1 de  bastos ");

    // Playing row 1 empties the waste and leaves no row to examine.
    EXPECT_TRUE(Waste().played);
    EXPECT_EQ(view.Take(), (Calls{"Foundation 1 102", "ClearWaste"}));
    EXPECT_EQ(state.position, 0);

    // A waste click with no row reads nothing and plays nothing.
    const GameState before = state;
    EXPECT_FALSE(Waste().played);
    EXPECT_TRUE(view.Take().empty());
    EXPECT_EQ(state.playedNow, 0);
    EXPECT_EQ(state.cardsLeft, before.cardsLeft);

    // Rows 3 and 4, then back past the played rows 2 and 1: the step back stops at row 1.
    Stock();
    EXPECT_EQ(view.calls.back(), "Waste 103");
    Waste();
    EXPECT_EQ(view.Take().back(), "Waste 104");
    Waste();
    EXPECT_EQ(view.Take(), (Calls{"Foundation 1 104", "ClearWaste"}));
    EXPECT_EQ(state.position, 1);
    Stock();
    EXPECT_EQ(state.position, 6);  // the next turn starts at row 2 and skips the played rows
    EXPECT_EQ(state.previousShownIndex, 5);
}

TEST_F(GameTest, WrongRankChangesOnlyWhatTheClickDecoded)
{
    Deal(StockWith({{1, 305}, {2, 103}}));
    Stock();
    GameState before = state;
    view.calls.clear();
    const WasteOutcome outcome = Waste();
    EXPECT_FALSE(outcome.played);
    EXPECT_FALSE(outcome.won);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(state.shownSuit, 1);
    EXPECT_EQ(state.shownRank, 3);
    EXPECT_EQ(state.suitNameText, " bastos ");
    before.shownSuit = state.shownSuit;
    before.shownRank = state.shownRank;
    before.suitNameText = state.suitNameText;
    before.playedNow = 0;
    EXPECT_EQ(DifferingFields(state, before), FieldNames{});
}

TEST_F(GameTest, CompleteGameScores3120AndIsWon)
{
    Deal(WinningStock());
    ClickResult result{false, false};
    int clicks = 0;
    WasteOutcome last{false, false};
    while (!result.over && clicks < 1000) {
        const Click click = ChooseAutoClick(state);
        if (click == Click::Waste && state.cardsLeft == 1) {
            last = PlayWasteCard(state, view);
            EXPECT_FALSE(StartNewPassIfDue(state, view));  // the last card was just played
            break;
        }
        result = ApplyClick(state, view, click);
        ++clicks;
    }
    EXPECT_TRUE(last.played);
    EXPECT_TRUE(last.won);
    EXPECT_EQ(state.points, 3120);
    EXPECT_EQ(state.cardsLeft, 0);
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) EXPECT_EQ(state.nextRank[suit], 13);
    EXPECT_EQ(std::string(state.lastTakenText.View()), " 12 de  oro ");
    EXPECT_EQ(state.passCount, 0);
}

TimeOfDay QuarterPastNine() { return {9, 15, 30, 125}; }

// A new game on a state that has been played makes the same state as a new game on a state never
// used, but for the fields that keep their values.
TEST_F(GameTest, NewGameLeavesTheStateOfAFreshDeal)
{
    Deal(WinningStock());
    Stock();
    Waste();
    Stock();
    // What this short game leaves at its start value, moved by hand.
    state.passCount = 3;
    state.passEnded = 1;
    std::reverse(state.orderedDeck.entries.begin() + 1, state.orderedDeck.entries.end());
    const GameState used = state;
    view.calls.clear();

    SetTimeOfDaySource(QuarterPastNine);
    NewGame(state, NoPump);
    GameState fresh;
    NewGame(fresh, NoPump);
    SetTimeOfDaySource(nullptr);

    ASSERT_EQ(DifferingFields(used, fresh), AllFields()) << "a field the new game need not change";
    EXPECT_EQ(DifferingFields(state, AfterNewGame(used, fresh)), FieldNames{});
    // That deal holds the values a GameState is made with, every card in the stock; the panel
    // reads "No", 48, 0, 0 and 0, with no last card and no previous card.
    EXPECT_EQ(DifferingFields(fresh, GameState{}), (FieldNames{"orderedDeck", "stock"}));
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) EXPECT_EQ(state.stock[row].present, 1);
    view.RefreshPanel();
    EXPECT_EQ(view.Take(), Calls{PANEL_START});
}

TEST_F(GameTest, TurningPastPlayedRowsCountsOnlyTheCardsTurned)
{
    // Rows 1 and 2 go to the foundation at once; the next click passes over both.
    Deal(StockWith({{1, 102}, {2, 101}, {3, 305}, {4, 410}}));
    Stock();
    EXPECT_TRUE(Waste().played);
    EXPECT_TRUE(Waste().played);
    ASSERT_EQ(state.position, 0);
    view.calls.clear();
    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_EQ(view.Take(), (Calls{
        "Panel saved=1 left=46 points=30 drawn=2 passes=0 prev=1 last=' 2 de  bastos '",
        "Panel saved=1 left=46 points=30 drawn=3 passes=0 prev=2 last=' 2 de  bastos '",
        "Panel saved=1 left=46 points=30 drawn=4 passes=0 prev=3 last=' 2 de  bastos '",
        "Waste 410"}));
    EXPECT_EQ(state.drawCount, 4);
    EXPECT_EQ(state.position, 4);
}

TEST_F(GameTest, WasteClickBeforeTheFirstTurnOfAPassPlaysNothing)
{
    // Row 1 could be played, but nothing is on the waste yet. Row 0 is never read: a playable
    // card is planted there to show it.
    StockTable stock = StockWith({{1, 101}, {48, 412}});
    stock[0] = {101, 1};
    Deal(stock);
    const GameState fresh = state;
    EXPECT_FALSE(Waste().played);
    EXPECT_TRUE(view.Take().empty());
    EXPECT_EQ(DifferingFields(state, fresh), FieldNames{});

    // The same at the start of a later pass: row 2's card saves the first pass, row 1's stays.
    stock = StockWith({{1, 102}, {2, 101}, {48, 412}});
    stock[0] = {102, 1};
    Deal(stock);
    Stock();
    EXPECT_TRUE(Waste().played);
    for (int click = 2; click <= 24; ++click) Stock();
    ASSERT_EQ(state.passEnded, 1);
    EXPECT_FALSE(Waste().played);  // the 12 of oros: the new pass starts
    ASSERT_EQ(state.passCount, 1);
    ASSERT_EQ(state.position, 0);
    view.calls.clear();
    const GameState newPass = state;
    const WasteOutcome outcome = PlayWasteCard(state, view);
    EXPECT_FALSE(outcome.played);
    EXPECT_FALSE(StartNewPassIfDue(state, view));
    EXPECT_TRUE(view.Take().empty());
    EXPECT_EQ(DifferingFields(state, newPass), FieldNames{});

    // The first turn of the new pass counts from 0 and passes over the played row 2.
    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_EQ(view.Take(), (Calls{
        "Panel saved=0 left=47 points=10 drawn=0 passes=1 prev=47 last=' 1 de  bastos '",
        "Panel saved=0 left=47 points=10 drawn=1 passes=1 prev=48 last=' 1 de  bastos '",
        "Panel saved=0 left=47 points=10 drawn=2 passes=1 prev=1 last=' 1 de  bastos '",
        "Waste 103"}));
}

TEST_F(GameTest, StockClickInAnEndedPassAfterPlayingBackDoesNothing)
{
    Deal(StockWith({{1, 305}, {2, 101}, {46, 103}, {47, 412}, {48, 102}}));
    Stock();
    Waste();
    for (int click = 2; click <= 24; ++click) Stock();
    ASSERT_EQ(state.passEnded, 1);
    EXPECT_TRUE(Waste().played);  // the 2 of bastos from row 48
    ASSERT_EQ(state.position, 47);
    view.calls.clear();

    const GameState before = state;
    EXPECT_EQ(Stock(), StockOutcome::Nothing);
    EXPECT_TRUE(view.Take().empty());
    EXPECT_EQ(DifferingFields(state, before), FieldNames{});

    // Play goes on back through the waste: row 47 cannot be played, so that click starts the
    // new pass.
    EXPECT_FALSE(Waste().played);
    EXPECT_EQ(view.Take(), (Calls{"StockBack", "ClearWaste"}));
    EXPECT_EQ(state.passCount, 1);
}

void ExpectInvariants(const GameState& s)
{
    ASSERT_GE(s.position, 0);
    ASSERT_LE(s.position, 48);
    int present = 0;
    std::int32_t points = 0;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const DecodedCard card = DecodeCard(s.stock[row].code);
        if (s.stock[row].present != 0) {
            ++present;
            ASSERT_GE(card.rank, s.nextRank[card.suit]) << "row " << row;
        } else {
            points += 10 * card.rank;
            ASSERT_LT(card.rank, s.nextRank[card.suit]) << "row " << row;
        }
    }
    int onFoundations = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) onFoundations += s.nextRank[suit] - 1;
    ASSERT_EQ(s.cardsLeft, present);
    ASSERT_EQ(s.cardsLeft, 48 - onFoundations);
    ASSERT_EQ(s.points, points);
    ASSERT_LE(s.points, 3120);
    if (s.passEnded != 0) {
        ASSERT_EQ(s.passSaved, 1);
    }
}

int timeSeed = 0;
TimeOfDay SeededTime() { return TimeOfMillisecond(timeSeed % MS_PER_DAY); }

TEST(GameInvariants, HoldAfterEveryOperationOfLongRandomSessions)
{
    SetTimeOfDaySource(SeededTime);
    std::mt19937 random(20261211);
    NullView view;
    GameState state;
    int games = 0;
    for (timeSeed = 0; games < 300; timeSeed += 7919) {
        NewGame(state, NoPump);
        ++games;
        for (int click = 0; click < 2000; ++click) {
            // Mostly sensible play, with random clicks mixed in to reach odd states.
            const bool randomClick = random() % 4 == 0;
            const Click choice =
                randomClick ? (random() % 2 ? Click::Stock : Click::Waste) : ChooseAutoClick(state);
            const ClickResult result = ApplyClick(state, view, choice);
            ExpectInvariants(state);
            if (HasFatalFailure()) return;
            if (result.over) break;
        }
    }
    SetTimeOfDaySource(nullptr);
}

}  // namespace
}  // namespace solitario
