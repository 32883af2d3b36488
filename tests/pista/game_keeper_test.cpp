// The keeper over sequences of what Pista sees of game windows: which games it records, how they
// ended, their clicks, "con Pista" or not, met in their middle or not, and that a Pista started
// again records a game once.
#include "pista/game_keeper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace solitario::pista {
namespace {

// Two distinct game keys; the windows-apart test hands records under both and expects each
// window's game to be followed on its own.
constexpr GameKey WINDOW = 0x10040;
constexpr GameKey OTHER_WINDOW = 0x20080;
// Every clock Play builds falls on this day, so each ended game's day is checked against it.
constexpr CalendarDay TODAY{2026, 12, 12};
// Time of day at second zero, 43,200,000 ms; Play adds a thousand per step, so the step at second
// 3 reads 43,203,000.
constexpr int NOON_MS = 12 * 3600 * 1000;

// The waste holds a card only once some card is turned; with none turned it stays 0, as on FRESH.
ScreenRecord Panel(int left, int turned, int passes)
{
    ScreenRecord record;
    record.cardsLeft = left;
    record.cardsTurned = turned;
    record.passes = passes;
    record.waste = turned > 0 ? MakeCardCode(1, 5) : 0;
    return record;
}

// Takes the record by value, so the same panel can be handed both with and without its prompt.
ScreenRecord WithPrompt(ScreenRecord record, Prompt prompt)
{
    record.prompt = prompt;
    return record;
}

// A default record with no cards counted and no prompt, which the cases treat as a newly dealt
// table.
const ScreenRecord FRESH{};
// Advice shorthand; NONE is a step with no advice standing, which the cases count against
// following.
const std::optional<Click> S = Click::Stock, W = Click::Waste, NONE = std::nullopt;

// One thing Pista saw, a second after the one before.
struct Step {
    // The kind picks the keeper call Play makes: Handed hands a record, PromptWon and PromptLost
    // raise the prompt, Gone lists no windows at all, and Deal reports a deal time.
    enum class Kind { Handed, PromptWon, PromptLost, Gone, Deal } kind = Kind::Handed;
    ScreenRecord record;
    std::optional<Click> advised;
    // Defaults to WINDOW, so only steps that name OTHER_WINDOW touch a second game.
    GameKey window = WINDOW;
};
Step Hand(const ScreenRecord& record, std::optional<Click> advised) { return {Step::Kind::Handed, record, advised}; }
// Gone's record and advice are never read, because Play calls Listed instead.
Step Gone() { return {Step::Kind::Gone, {}, NONE}; }

// Steps run one second apart from firstSecond, and the games each call reports ended are appended
// in order, so a test sees every game ended across the sequence.
std::vector<PlayedGame> Play(GameKeeper& keeper, const std::vector<Step>& steps, int firstSecond = 0)
{
    std::vector<PlayedGame> ended;
    int second = firstSecond;
    for (const Step& step : steps) {
        // The first field counts milliseconds from the start, the last is the time of day: at
        // second 10 they are 10,000 and 43,210,000.
        const KeeperClock clock{second * 1000LL, TODAY, NOON_MS + second * 1000};
        ++second;
        std::vector<PlayedGame> now;
        switch (step.kind) {
            case Step::Kind::Handed: now = keeper.Handed(step.window, step.record, step.advised, clock); break;
            case Step::Kind::PromptWon:
                now = keeper.PromptUp(step.window, Outcome::Won, step.record, step.advised, clock);
                break;
            case Step::Kind::PromptLost:
                // A lost prompt comes with no record, so the keeper ends the game from what it
                // already saw.
                now = keeper.PromptUp(step.window, Outcome::Lost, std::nullopt, step.advised, clock);
                break;
            // An empty list means every window is gone, so each game still in play ends, as the
            // Abandoned cases expect.
            case Step::Kind::Gone: now = keeper.Listed({}, clock); break;
            // Five seconds before noon is earlier than every clock here, so the deal falls on
            // TODAY; DealFound reports no game.
            case Step::Kind::Deal: keeper.DealFound(step.window, NOON_MS - 5000, clock); break;
        }
        ended.insert(ended.end(), now.begin(), now.end());
    }
    return ended;
}

// A short win: two stock clicks, two cards played, the last one raising the win prompt.
std::vector<Step> Won(std::optional<Click> second, std::optional<Click> last)
{
    // Five records for 4 clicks: 2 turned is one stock click, 4 turned another, 47 left one waste
    // click, and the prompt on the same panel the fourth; second and last are the advice handed
    // with the third and fifth records.
    return {Hand(FRESH, S), Hand(Panel(48, 2, 0), S), Hand(Panel(48, 4, 0), second), Hand(Panel(47, 4, 0), W),
            Hand(WithPrompt(Panel(47, 4, 0), Prompt::Won), last)};
}

// games is how many games Play must report; the other fields are checked only on the first of
// them.
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::size_t games;
    Outcome outcome;
    int clicks;
    bool followed;
    bool metMidGame;
};

TEST(GameKeeper, EndsAndCountsEachGame)
{
    const std::vector<Case> cases = {
        {"won following every advice", Won(S, W), 1, Outcome::Won, 4, true, false},
        {"one click against the advice", Won(W, W), 1, Outcome::Won, 4, false, false},
        {"the winning click against the advice", Won(S, S), 1, Outcome::Won, 4, false, false},
        {"a click with no advice standing", Won(NONE, W), 1, Outcome::Won, 4, false, false},
        {"won, the prompt seen by its words first",
         {Hand(FRESH, S), Hand(Panel(48, 2, 0), S), {Step::Kind::PromptWon, WithPrompt(Panel(48, 2, 0), Prompt::Won), W},
          Hand(WithPrompt(Panel(48, 2, 0), Prompt::Won), W)},
         1, Outcome::Won, 2, true, false},
        {"a stock click read half drawn, then whole",
         {Hand(FRESH, S), Hand(Panel(48, 1, 0), S), Hand(Panel(48, 2, 0), W), Hand(Panel(47, 2, 0), W), Gone()}, 1,
         Outcome::Abandoned, 2, true, false},
        {"several clicks between two records",
         {Hand(FRESH, S), Hand(Panel(48, 6, 0), S), Hand(WithPrompt(Panel(48, 6, 0), Prompt::Lost), S)},
         1, Outcome::Lost, 4, false, false},
        {"lost, following every advice",
         {Hand(FRESH, S), Hand(Panel(48, 2, 0), S), {Step::Kind::PromptLost, {}, S}}, 1, Outcome::Lost, 2, true,
         false},
        {"met in its middle",
         {Hand(Panel(30, 10, 1), W), Hand(Panel(29, 10, 1), W), Hand(WithPrompt(Panel(29, 10, 1), Prompt::Lost), S)},
         1, Outcome::Lost, 2, true, true},
        {"a new pass is begun by a waste click",
         {Hand(Panel(30, 40, 0), S), Hand(Panel(30, 0, 1), W), Hand(Panel(30, 2, 1), S), Gone()}, 1,
         Outcome::Abandoned, 2, true, true},
        {"abandoned for a new deal",
         {Hand(FRESH, S), Hand(Panel(48, 2, 0), S), Hand(Panel(48, 4, 0), S), Hand(FRESH, S)}, 1,
         Outcome::Abandoned, 2, true, false},
        {"abandoned, its window gone", {Hand(FRESH, S), Hand(Panel(48, 2, 0), S), Gone()}, 1, Outcome::Abandoned, 1,
         true, false},
        {"a fresh table dealt anew and left is no game", {Hand(FRESH, S), Hand(FRESH, S), Gone()}, 0,
         Outcome::Abandoned, 0, false, false},
        {"met in its middle and left unclicked is no game", {Hand(Panel(30, 10, 1), S), Hand(FRESH, S), Gone()}, 0,
         Outcome::Abandoned, 0, false, false},
        {"met at its prompt: no click seen, sin Pista", {Hand(WithPrompt(Panel(0, 4, 0), Prompt::Won), W)}, 1,
         Outcome::Won, 0, false, true},
        {"met at its prompt by its words alone: nothing to name it", {{Step::Kind::PromptLost, {}, S}}, 0,
         Outcome::Lost, 0, false, false},
    };
    // A new keeper per case, so no game carries over into the next case.
    for (const Case& c : cases) {
        GameKeeper keeper;
        const std::vector<PlayedGame> ended = Play(keeper, c.steps);
        // ASSERT stops the case before front() is read on an empty list.
        ASSERT_EQ(ended.size(), c.games) << c.name;
        if (c.games == 0) continue;
        const PlayedGame& game = ended.front();
        EXPECT_EQ(game.outcome, c.outcome) << c.name;
        EXPECT_EQ(game.clicks, c.clicks) << c.name;
        EXPECT_EQ(game.followed, c.followed) << c.name;
        EXPECT_EQ(game.metMidGame, c.metMidGame) << c.name;
        EXPECT_EQ(game.ended, TODAY) << c.name;
        // Every ended game carries a 16-character end mark, even one met at its prompt.
        EXPECT_EQ(game.endMark.size(), 16u) << c.name;
    }
}

TEST(GameKeeper, TheSecondsAndTheDealAreThoseSeen)
{
    GameKeeper keeper;
    std::vector<Step> steps = Won(S, W);
    // The deal step takes a second of its own: from 10, the first record is at 10 and the prompt
    // at 15.
    steps.insert(steps.begin() + 2, {Step::Kind::Deal, {}, NONE});
    const std::vector<PlayedGame> ended = Play(keeper, steps, 10);
    ASSERT_EQ(ended.size(), 1u);
    // Five seconds, from the first record at second 10 to the prompt at 15, with the deal step
    // counted between them.
    EXPECT_EQ(ended[0].seconds, static_cast<int>(steps.size()) - 1);
    ASSERT_TRUE(ended[0].dealt);
    EXPECT_EQ(*ended[0].dealt, (DealMoment{TODAY, NOON_MS - 5000}));
    // A deal step between records does not break the following of advice.
    EXPECT_TRUE(ended[0].followed);
}

TEST(GameKeeper, AGameAfterAPromptIsANewOne)
{
    GameKeeper keeper;
    std::vector<Step> steps = Won(S, W);
    steps.push_back(Hand(WithPrompt(Panel(47, 4, 0), Prompt::Won), W));  // the prompt read again
    // Neither rereading of the prompt ends a second game; only the fresh deal after it begins one.
    steps.push_back({Step::Kind::PromptWon, WithPrompt(Panel(47, 4, 0), Prompt::Won), W});
    for (const Step& step : Won(S, S)) steps.push_back(step);
    const std::vector<PlayedGame> ended = Play(keeper, steps);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_TRUE(ended[0].followed);
    // Won(S, S) ends on a click against the advice, and it starts on FRESH, so it is not met
    // mid-game.
    EXPECT_FALSE(ended[1].followed);
    EXPECT_FALSE(ended[1].metMidGame);
}

TEST(GameKeeper, GameWindowsAreFollowedApart)
{
    GameKeeper keeper;
    // The two windows' records alternate; the other window's cards left go from 20 to 19 without
    // touching WINDOW's game.
    std::vector<Step> steps = {Hand(FRESH, S), {Step::Kind::Handed, Panel(20, 2, 0), W, OTHER_WINDOW},
                               Hand(Panel(48, 2, 0), S), {Step::Kind::Handed, Panel(19, 2, 0), W, OTHER_WINDOW},
                               Hand(WithPrompt(Panel(48, 2, 0), Prompt::Lost), S)};
    const std::vector<PlayedGame> ended = Play(keeper, steps);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, Outcome::Lost);
    EXPECT_TRUE(ended[0].followed);
    // The other window got no prompt and was never listed gone, so its game is still in play.
    EXPECT_TRUE(keeper.InPlay(OTHER_WINDOW));
}

// A Pista closed while the game is played records nothing; the one started after it meets the
// game in its middle and records it at its end: one game in the record.
TEST(GameKeeper, APistaStartedAgainMidGameRecordsItOnce)
{
    PlayerRecord record;
    {
        GameKeeper first;
        // The first keeper leaves scope with its game unfinished and reports nothing.
        EXPECT_TRUE(Play(first, {Hand(FRESH, S), Hand(Panel(48, 2, 0), S)}).empty());
    }
    GameKeeper second;
    // The second keeper starts at second 5 on a panel already two cards in, so it meets the game
    // mid-game.
    for (const PlayedGame& game : Play(second, {Hand(Panel(48, 2, 0), S), Hand(Panel(48, 4, 0), S),
                                              Hand(WithPrompt(Panel(48, 4, 0), Prompt::Lost), S)},
                                      5)) {
        EXPECT_EQ(record.Add(game), PlayerRecord::Added::Recorded);
        EXPECT_TRUE(game.metMidGame);
    }
    EXPECT_EQ(record.Totals().games, 1);
}

// A Pista started again while the prompt is up reads the same prompt: the record takes its game
// for the one the first Pista recorded, the deal found or not.
TEST(GameKeeper, APistaStartedAgainAtThePromptIsADuplicate)
{
    PlayerRecord record;
    GameKeeper first;
    std::vector<Step> steps = Won(S, W);
    steps.insert(steps.begin() + 1, {Step::Kind::Deal, {}, NONE});
    for (const PlayedGame& game : Play(first, steps)) EXPECT_EQ(record.Add(game), PlayerRecord::Added::Recorded);
    GameKeeper second;
    // The second keeper sees only the prompt, at second 30, and still reports one game.
    const std::vector<PlayedGame> again = Play(second, {steps.back()}, 30);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(record.Add(again[0]), PlayerRecord::Added::Duplicate);
    EXPECT_EQ(record.Totals().games, 1);
    EXPECT_EQ(record.Totals().duplicatesIgnored, 1);
}

TEST(GameKeeper, ClicksFromThePanel)
{
    // count is the clicks between before and after; only holds the click when it is the single one
    // and is empty otherwise.
    struct ClickCase {
        ScreenRecord before, after;
        int count;
        std::optional<Click> only;
    };
    // As these cases read, 48,2 to 47,4 is one stock and one waste click, count 2 with no single
    // click; turned falling to 0 with passes up one is the waste click that begins a pass, and
    // reaching 4 turned adds two stock clicks, count 3.
    const std::vector<ClickCase> cases = {
        {FRESH, Panel(48, 2, 0), 1, S},
        {Panel(48, 46, 0), Panel(48, 47, 0), 1, S},  // the stock's last card alone
        {Panel(48, 2, 0), Panel(47, 2, 0), 1, W},
        {Panel(48, 2, 0), Panel(45, 2, 0), 3, NONE},
        {Panel(48, 2, 0), Panel(47, 4, 0), 2, NONE},
        {Panel(30, 40, 0), Panel(30, 0, 1), 1, W},  // the waste begins the next pass
        {Panel(30, 40, 0), Panel(30, 4, 1), 3, NONE},
        {Panel(30, 40, 0), Panel(30, 40, 0), 1, S},  // the stock emptied, nothing turned
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ClicksBetween between = ClicksFromTo(cases[i].before, cases[i].after);
        // i is printed so a failing row can be found in the table.
        EXPECT_EQ(between.count, cases[i].count) << i;
        EXPECT_EQ(between.only, cases[i].only) << i;
    }
}

}  // namespace
}  // namespace solitario::pista
