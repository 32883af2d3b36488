#include "pista/advisor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "pista/moment_decider.h"
#include "pista/state_rebuild.h"
#include "played_games.h"

namespace solitario::pista {
namespace {

using testing::DayMilliseconds;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

// More clicks than any game takes: an advice that changes nothing would run into it.
constexpr int CLICK_LIMIT = 3000;

// The fresh table seen to appear two seconds after the deal.
int HintFor(int ms) { return (ms + 2 * MS_PER_SECOND) % MS_PER_DAY; }

// Follows the advice from where the game stands until a prompt or no click is advised. Returns
// whether the game was won.
bool FollowAdvice(Advisor& advisor, Advice advice, GameState& state, ScreenModel& model, int hint,
                  const std::string& where)
{
    for (int click = 0; click < CLICK_LIMIT; ++click) {
        if (advice.verdict == Verdict::Won) return true;
        if (advice.verdict == Verdict::Lost || !advice.next) return false;
        model.Click(state, *advice.next);
        advice = advisor.See(model.screen, hint);
        EXPECT_NE(advice.verdict, Verdict::Rejected) << where << ": " << advice.reason;
    }
    ADD_FAILURE() << where << ": the advice went on for " << CLICK_LIMIT << " clicks";
    return false;
}

// From states that random clicks reach (the companion watching from the fresh table, with a hint),
// a player who then clicks only what it says wins exactly when the deciding solver calls the state
// winnable. Most games leave the shortest win out of the advice, to keep the test quick; the rest
// take it, so that its first clicks are followed too.
TEST(AdvisorTest, FollowingTheAdviceWinsExactlyTheWinnableStates)
{
    MomentDecider decider;
    int won = 0;
    int lost = 0;
    int games = 0;
    for (const int ms : DayMilliseconds(240, 61)) {
        const std::uint32_t seed = SeedOfMillisecond(ms);
        const DealRows deal = DealRowsOfSeed(seed);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        Advisor advisor(games % 8 == 0 ? SHORTEST_WIN_BUDGET : 0);
        const std::string where = "ms " + std::to_string(ms);
        Advice advice = advisor.See(model.screen, HintFor(ms));
        std::mt19937 random(static_cast<unsigned>(ms));
        const int prefix = std::uniform_int_distribution<int>(10, 120)(random);
        for (int click = 0; click < prefix && model.screen.prompt == Prompt::None; ++click) {
            model.Click(state, RandomClick(state, random, 0.4));
            advice = advisor.See(model.screen, HintFor(ms));
            ASSERT_NE(advice.verdict, Verdict::Rejected) << where << ": " << advice.reason;
        }
        if (model.screen.prompt != Prompt::None) continue;
        ASSERT_EQ(advice.fittingDeals, 1) << where;
        ASSERT_TRUE(SameDeck(advice.seed, seed)) << where;
        decider.SetDeal(deal.stock);
        const bool winnable = decider.Winnable(CompactStateOf(state));
        EXPECT_EQ(advice.verdict, winnable ? Verdict::Winnable : Verdict::Unwinnable) << where;
        const bool wins = FollowAdvice(advisor, advice, state, model, HintFor(ms), where);
        ASSERT_EQ(wins, winnable) << where;
        ++(wins ? won : lost);
        ++games;
    }
    EXPECT_GT(won, 30);
    EXPECT_GT(lost, 30);
}

// One deal of the test below, met RECORDS_SEEN records before where its random clicks stop:
// what is wrong with its advice, or nothing.
std::string CheckAdviceMetInTheMiddle(int ms, MomentDecider& decider, bool& advised, bool& winnable)
{
    constexpr int RECORDS_SEEN = 3;
    const std::uint32_t seed = SeedOfMillisecond(ms);
    GameState state = NewGameOfSeed(seed);
    ScreenModel model(state);
    Advisor advisor(0);
    std::mt19937 random(static_cast<unsigned>(ms));
    const int clicks = std::uniform_int_distribution<int>(RECORDS_SEEN, 120)(random);
    const std::string where = "ms " + std::to_string(ms);
    Advice advice;
    for (int click = 0; click < clicks && model.screen.prompt == Prompt::None; ++click) {
        model.Click(state, RandomClick(state, random, 0.4));
        if (click >= clicks - RECORDS_SEEN) {
            advice = advisor.See(model.screen, HintFor(ms));
            if (advice.verdict == Verdict::Rejected) return where + ": rejected, " + advice.reason;
        }
    }
    if (model.screen.prompt != Prompt::None || advice.fittingDeals != 1) return "";
    if (!SameDeck(advice.seed, seed)) return where + ": another deal named";
    decider.SetDeal(DealRowsOfSeed(seed).stock);
    const bool canWin = decider.Winnable(CompactStateOf(state));
    if (advice.verdict != (canWin ? Verdict::Winnable : Verdict::Unwinnable)) {
        return where + ": the verdict is not the deciding solver's";
    }
    advised = true;
    if (!canWin) return "";
    winnable = true;
    if (!advice.next) return where + ": no click advised on a winnable state";
    GameState after = state;
    ScreenModel afterModel(after);
    afterModel.Click(after, *advice.next);
    const bool stillWinnable = afterModel.screen.prompt == Prompt::Won ||
                               (afterModel.screen.prompt == Prompt::None &&
                                decider.Winnable(CompactStateOf(after)));
    return stillWinnable ? "" : where + ": the advised click loses the game";
}

// Over a hundred thousand deals of the day, each met a few clicks before a state that random
// clicks reach: once the deal is the only one left it is the game's, the verdict is the deciding
// solver's, and the advised click keeps a winnable state winnable. Step by step, that is what
// makes following the advice win every winnable state (the test above follows it to the end).
TEST(AdvisorTest, OverAHundredThousandDealsTheAdviceKeepsAWinnableStateWinnable)
{
    constexpr int GAMES = 100000;
    // Halves of the deals on two threads: each deal is a few milliseconds of solving.
    constexpr int THREADS = 2;
    const std::vector<int> times = DayMilliseconds(GAMES, 64);
    std::vector<std::vector<std::string>> faults(THREADS);
    std::vector<long> advised(THREADS, 0);
    std::vector<long> winnable(THREADS, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            MomentDecider decider;
            for (std::size_t i = t; i < times.size(); i += THREADS) {
                bool wasAdvised = false;
                bool wasWinnable = false;
                const std::string fault = CheckAdviceMetInTheMiddle(times[i], decider, wasAdvised, wasWinnable);
                if (!fault.empty()) faults[t].push_back(fault);
                advised[t] += wasAdvised;
                winnable[t] += wasWinnable;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& some : faults) {
        for (const std::string& fault : some) ADD_FAILURE() << fault;
    }
    EXPECT_GT(std::accumulate(advised.begin(), advised.end(), 0L), GAMES * 6 / 10);
    EXPECT_GT(std::accumulate(winnable.begin(), winnable.end(), 0L), GAMES / 10);
}

// While several deals fit, the advice is the click that keeps winnable every fitting deal that
// can still be won, when one does, and otherwise the one that keeps the most; each deal judged
// here on its own. Early in the day every millisecond deals its own, so several deals of a hint's
// stretch, 20 seconds long here, show the first clicks.
TEST(AdvisorTest, WhileSeveralDealsFitTheAdviceWinsInAllOfThemThatCan)
{
    constexpr int SEEN_WITHIN_MS = 20 * MS_PER_SECOND;
    MomentDecider decider;
    int weighed = 0;
    int split = 0;  // records where no click keeps every winnable deal winnable
    for (const int ms : DayMilliseconds(400, 62)) {
        const int early = ms % FIRST_SHARED_MS;
        const std::uint32_t seed = SeedOfMillisecond(early);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        Advisor advisor(0, SEEN_WITHIN_MS);
        std::mt19937 random(static_cast<unsigned>(ms));
        for (int click = 0; click < 6 && model.screen.prompt == Prompt::None; ++click) {
            const Advice advice = advisor.See(model.screen, HintFor(early));
            const auto& fitting = advisor.Tracker().Candidates();
            if (advisor.Tracker().Narrowed() && fitting.size() > 1) {
                long winnable = 0;
                long byStock = 0;
                long byWaste = 0;
                long states = 0;
                for (const Candidate& candidate : fitting) {
                    const DealRows deal = DealRowsOfSeed(candidate.seed);
                    decider.SetDeal(deal.stock);
                    for (const Unseen& unseen : candidate.unseens) {
                        const GameState there = StateShowing(deal, model.screen, unseen);
                        const WinningClicks wins = decider.ClicksThatWin(CompactStateOf(there));
                        ++states;
                        winnable += wins.Any();
                        byStock += wins.stock;
                        byWaste += wins.waste;
                    }
                }
                const std::string where = "ms " + std::to_string(early) + " click " + std::to_string(click);
                ASSERT_EQ(advice.decided, states) << where;
                ASSERT_EQ(advice.winnable, winnable) << where;
                if (winnable == 0) {
                    EXPECT_EQ(advice.verdict, Verdict::Unwinnable) << where;
                } else {
                    ASSERT_TRUE(advice.next.has_value()) << where;
                    const long kept = *advice.next == Click::Stock ? byStock : byWaste;
                    EXPECT_EQ(kept, std::max(byStock, byWaste)) << where;
                    EXPECT_EQ(advice.verdict, kept == states ? Verdict::Winnable : Verdict::Uncertain)
                        << where;
                    split += std::max(byStock, byWaste) < winnable;
                }
                ++weighed;
            }
            model.Click(state, RandomClick(state, random, 0.5));
        }
    }
    EXPECT_GT(weighed, 300);
    EXPECT_GT(split, 5);
}

// Without a hint the first click leaves some 16,000 deals: an even sample of them is decided, and
// no verdict is drawn from it.
TEST(AdvisorTest, DecidesASampleOfManyFittingDeals)
{
    GameState state = NewGameOfSeed(SeedOfMillisecond(12 * MS_PER_HOUR));
    ScreenModel model(state);
    Advisor advisor(0);
    advisor.See(model.screen);
    model.Click(state, Click::Stock);
    const Advice advice = advisor.See(model.screen);
    EXPECT_GT(advice.fittingDeals, 10 * MAX_DEALS_DECIDED);
    EXPECT_EQ(advice.decided, MAX_DEALS_DECIDED);
    EXPECT_GT(advice.winnable, MAX_DEALS_DECIDED / 2);
    EXPECT_LT(advice.winnable, MAX_DEALS_DECIDED);
    // A sample judges no deal it left out: no verdict, only the likelier click.
    EXPECT_EQ(advice.verdict, Verdict::Uncertain);
    EXPECT_TRUE(advice.next.has_value());
}

// The deals decided while many fit are spread over the whole list, which runs in the order of the
// day: a list of 16,000 deals from the day's first hour to its last is decided from end to end.
TEST(AdvisorTest, TheDealsDecidedSpanTheWholeList)
{
    for (const std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{1001},
                                    std::size_t{16000}, std::size_t{50000}}) {
        SCOPED_TRACE(count);
        const std::vector<std::size_t> places = PlacesDecided(count, MAX_DEALS_DECIDED);
        ASSERT_EQ(places.size(), std::min<std::size_t>(count, MAX_DEALS_DECIDED));
        EXPECT_EQ(places.front(), 0u);
        EXPECT_EQ(places.back(), count - 1);
        const std::size_t most = MAX_DEALS_DECIDED;
        const std::size_t widest = count <= most ? 1 : (count - 1 + most - 2) / (most - 1);
        for (std::size_t i = 1; i < places.size(); ++i) {
            ASSERT_GT(places[i], places[i - 1]);
            ASSERT_LE(places[i] - places[i - 1], widest);
        }
    }
}

// A deck that two seeds deal, hours apart, met near the later one's time: the deal named is the
// deck's, at the day's first millisecond that deals it.
TEST(AdvisorTest, ADeckDealtTwiceIsNamedByItsFirstMillisecond)
{
    constexpr int EARLY_MS = 6757868;   // 01:52:37.868
    constexpr int LATER_MS = 12911747;  // 03:35:11.747
    GameState state = NewGameOfSeed(SeedOfMillisecond(LATER_MS));
    ScreenModel model(state);
    Advisor advisor(0);
    Advice advice;
    for (int click = 0; click < 6; ++click) {
        advice = advisor.See(model.screen, HintFor(LATER_MS));
        model.Click(state, Click::Stock);
    }
    ASSERT_EQ(advice.fittingDeals, 1);
    EXPECT_EQ(advice.scope, Scope::SeenStretch);
    EXPECT_EQ(advice.firstMs, EARLY_MS);
}

// The prompts are states of their own, with no click advised; a fresh table after one starts
// the next game, which nothing narrows yet, with the stock the only click that does anything.
TEST(AdvisorTest, PromptsEndTheGameAndAFreshTableStartsTheNext)
{
    // Always-play wins about one deal in twenty: find one won and one lost.
    bool sawWin = false;
    bool sawLoss = false;
    for (const int ms : DayMilliseconds(200, 63)) {
        GameState state = NewGameOfSeed(SeedOfMillisecond(ms));
        ScreenModel model(state);
        Advisor advisor(0);
        advisor.See(model.screen, HintFor(ms));
        while (model.screen.prompt == Prompt::None) model.Click(state, ChooseAutoClick(state));
        const bool won = model.screen.prompt == Prompt::Won;
        if (won ? sawWin : sawLoss) continue;
        (won ? sawWin : sawLoss) = true;
        const Advice end = advisor.See(model.screen, HintFor(ms));
        EXPECT_EQ(end.verdict, won ? Verdict::Won : Verdict::Lost);
        EXPECT_FALSE(end.next.has_value());

        GameState next = NewGameOfSeed(SeedOfMillisecond(ms / 2));
        ScreenModel fresh(next);
        const Advice start = advisor.See(fresh.screen, HintFor(ms / 2));
        EXPECT_EQ(start.verdict, Verdict::Uncertain);
        EXPECT_FALSE(start.narrowed);
        EXPECT_EQ(start.next, Click::Stock);
        fresh.Click(next, Click::Stock);
        EXPECT_TRUE(advisor.See(fresh.screen, HintFor(ms / 2)).narrowed);
    }
    EXPECT_TRUE(sawWin && sawLoss);
}

// A record no game shows is answered with the reason and no click, and leaves the companion as

// The quick way in for a record one click on from the last: taken only once the deal is known,
// and then advised exactly as the usual way advises it; refused, it leaves the advisor as it was.
TEST(AdvisorTest, AdviceOnTheNextClickIsTheUsualAdvice)
{
    for (const int ms : DayMilliseconds(6, 29)) {
        std::mt19937 random(static_cast<unsigned>(ms));
        GameState state = NewGameOfSeed(SeedOfMillisecond(ms));
        ScreenModel model(state);
        Advisor quick;
        Advisor usual;
        long quickTaken = 0;
        for (int click = 0; click < 200 && model.screen.prompt == Prompt::None; ++click) {
            const std::string where = "ms " + std::to_string(ms) + " click " + std::to_string(click);
            const Advice expected = usual.See(model.screen, HintFor(ms));
            const bool known = expected.narrowed && expected.fittingDeals == 1;
            std::optional<Advice> got = quick.SeeNextClick(model.screen);
            if (got) {
                ++quickTaken;
            } else {
                got = quick.See(model.screen, HintFor(ms));
            }
            EXPECT_EQ(got->verdict, expected.verdict) << where;
            EXPECT_EQ(got->next, expected.next) << where;
            EXPECT_EQ(got->shortestClicks, expected.shortestClicks) << where;
            EXPECT_EQ(got->seed, expected.seed) << where;
            EXPECT_EQ(quick.Tracker().Records().size(), usual.Tracker().Records().size()) << where;
            if (!known) {
                EXPECT_EQ(quickTaken, 0) << where;
            }
            model.Click(state, RandomClick(state, random, 0.2));
        }
        EXPECT_GT(quickTaken, 10) << "ms " << ms;
    }
}

// it was: the next true record goes on from the ones before.
TEST(AdvisorTest, RejectedRecordsAreNotAdvisedFrom)
{
    const int ms = 9 * MS_PER_HOUR;
    GameState state = NewGameOfSeed(SeedOfMillisecond(ms));
    ScreenModel model(state);
    Advisor advisor(0);
    for (int click = 0; click < 4; ++click) {
        advisor.See(model.screen, HintFor(ms));
        model.Click(state, Click::Stock);
    }
    ScreenRecord wrong = model.screen;
    wrong.foundation[2] = 105;  // a bastos card on the copas foundation
    const Advice rejected = advisor.See(wrong, HintFor(ms));
    EXPECT_EQ(rejected.verdict, Verdict::Rejected);
    EXPECT_NE(rejected.reason.find("a card of bastos"), std::string::npos) << rejected.reason;
    EXPECT_FALSE(rejected.next.has_value());
    const Advice after = advisor.See(model.screen, HintFor(ms));
    EXPECT_EQ(after.fittingDeals, 1);
    EXPECT_TRUE(SameDeck(after.seed, SeedOfMillisecond(ms)));
    EXPECT_EQ(advisor.Tracker().Searches(), 1);
}

}  // namespace
}  // namespace solitario::pista
