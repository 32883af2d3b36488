/*
 * Checks ShortestWinSearch in three ways. From the start of real deals it must agree with the
 * solver on whether a win exists and on its length. From moments of small random games it must
 * agree with a breadth-first search over every click, and its first click must leave one click
 * fewer to win. With a budget of 1000 states it must give up, and with no limit it must find the
 * known 148-click win.
 */
#include "pista/shortest_win.h"

#include <gtest/gtest.h>

#include <random>

#include "pista/moment_decider.h"
#include "played_games.h"
#include "small_games.h"
#include "solver/solver.h"

namespace solitario::pista {
namespace {

using testing::FewestClicksToWin;
using testing::RanksLeaving;
using testing::ShuffledDeal;
using testing::SmallGame;

// A state budget large enough that these searches never give up; the first test asserts that it
// never runs out.
constexpr long NO_LIMIT = 100000000;

TEST(ShortestWinTest, FromTheStartFindsTheSolversShortestScript)
{
    Solver solver;
    ShortestWinSearch search;
    int found = 0;
    for (const int ms : testing::DayMilliseconds(40, 41)) {
        const StockTable stock = DealRowsOfSeed(SeedOfMillisecond(ms)).stock;
        const Solution solution = solver.Solve(stock);
        const ShortestWin shortest = search.From(MakeCompactDeal(stock), CompactStart(), NO_LIMIT);
        // The search from the compact start and the solver from the stock table must agree on
        // whether any win exists.
        ASSERT_EQ(shortest.outcome == ShortestOutcome::Found, solution.found) << "ms " << ms;
        ASSERT_NE(shortest.outcome, ShortestOutcome::OutOfBudget);
        if (!solution.found) continue;
        ++found;
        // Only for winnable deals: the search's click count must equal the length of the solver's
        // script.
        EXPECT_EQ(shortest.clicks, static_cast<int>(solution.clicks.size())) << "ms " << ms;
    }
    EXPECT_GT(found, 15);
}

// From moments that random clicks reach in small games: the length a breadth-first search of the
// core finds, and a first click after which one click fewer still wins.
TEST(ShortestWinTest, FromAnyMomentMatchesABreadthFirstSearchOfTheCore)
{
    std::mt19937 random(42);
    // The drawn count, from 3 to 12, is passed to RanksLeaving, so the small games vary in size.
    std::uniform_int_distribution<int> anyLeft(3, 12);
    NullView view;
    ShortestWinSearch search;
    long found = 0;
    long none = 0;
    for (int game = 0; game < 500; ++game) {
        const StockTable stock = ShuffledDeal(random);
        const CompactDeal deal = MakeCompactDeal(stock);
        GameState state = SmallGame(stock, RanksLeaving(anyLeft(random), random));
        // Clicks that advance the game between checks go to the stock 60 percent of the time,
        // otherwise to the waste.
        std::bernoulli_distribution stockClick(0.6);
        for (int click = 0; click < 40; ++click) {
            // The reference length from small_games.h, with -1 when no sequence of clicks wins.
            const int expected = FewestClicksToWin(state);
            const ShortestWin shortest = search.From(deal, CompactStateOf(state), NO_LIMIT);
            if (expected < 0) {
                ASSERT_EQ(shortest.outcome, ShortestOutcome::NoWin) << "game " << game;
                ++none;
            } else {
                ASSERT_EQ(shortest.outcome, ShortestOutcome::Found) << "game " << game;
                ASSERT_EQ(shortest.clicks, expected) << "game " << game << " click " << click;
                GameState next = state;
                const ClickResult result = ApplyClick(next, view, shortest.first);
                // The first click is applied to a copy. If it already wins, expected must be 1;
                // otherwise, for example, expected 3 requires exactly 2 from the next state.
                ASSERT_EQ(result.won ? 0 : FewestClicksToWin(next), expected - 1);
                ++found;
            }
            // The tested state moves on by one random click, and the game stops once that click
            // ends it.
            if (ApplyClick(state, view, stockClick(random) ? Click::Stock : Click::Waste).over) break;
        }
    }
    EXPECT_GT(found, 2000);
    EXPECT_GT(none, 2000);
}

TEST(ShortestWinTest, GivesUpAtItsBudget)
{
    const StockTable stock = DealRowsOfSeed(SeedOfMillisecond(12 * MS_PER_HOUR + 3678)).stock;
    ShortestWinSearch search;
    const ShortestWin cut = search.From(MakeCompactDeal(stock), CompactStart(), 1000);
    EXPECT_EQ(cut.outcome, ShortestOutcome::OutOfBudget);
    // The bound allows one state past the 1000 budget.
    EXPECT_LE(cut.states, 1001);
    // The same search with room enough finds the win the replay tool's documentation names.
    const ShortestWin whole = search.From(MakeCompactDeal(stock), CompactStart(), NO_LIMIT);
    EXPECT_EQ(whole.outcome, ShortestOutcome::Found);
    EXPECT_EQ(whole.clicks, 148);
}

}  // namespace
}  // namespace solitario::pista
