#include "pista/moment_decider.h"

#include <gtest/gtest.h>

#include <random>

#include "played_games.h"
#include "small_games.h"

namespace solitario::pista {
namespace {

using testing::FewestClicksToWin;
using testing::RanksLeaving;
using testing::ShuffledDeal;
using testing::SmallGame;

// Every moment that random clicks reach in small games, mid-pass, at a pass's start and with the
// pass ended, decided as the exhaustive search on the core decides it; and each click that
// changes something, judged by the same search from the state it leads to.
TEST(MomentDeciderTest, DecidesEveryMomentAsAnExhaustiveSearchOfTheCore)
{
    std::mt19937 random(31);
    std::uniform_int_distribution<int> anyLeft(3, 14);
    NullView view;
    MomentDecider decider;
    long moments = 0;
    long winnable = 0;
    long endedPass = 0;
    long splitChoices = 0;  // moments where one click wins and the other does not
    for (int game = 0; game < 700; ++game) {
        const StockTable stock = ShuffledDeal(random);
        const CompactDeal deal = MakeCompactDeal(stock);
        decider.SetDeal(stock);
        GameState state = SmallGame(stock, RanksLeaving(anyLeft(random), random));
        std::bernoulli_distribution stockClick(std::uniform_real_distribution<double>(0.2, 0.8)(random));
        for (int click = 0; click < 80; ++click) {
            const CompactState moment = CompactStateOf(state);
            const bool expected = FewestClicksToWin(state) >= 0;
            ASSERT_EQ(decider.Winnable(moment), expected) << "game " << game << " click " << click;
            const Choices choices = ChoicesAt(moment, deal);
            const WinningClicks wins = decider.ClicksThatWin(moment);
            for (const Click option : {Click::Stock, Click::Waste}) {
                const bool changes = option == Click::Stock ? choices.stock : choices.waste;
                const bool keeps = option == Click::Stock ? wins.stock : wins.waste;
                if (!changes) {
                    ASSERT_FALSE(keeps);
                    continue;
                }
                GameState next = state;
                const ClickResult result = ApplyClick(next, view, option);
                const bool nextWins = result.won || (!result.over && FewestClicksToWin(next) >= 0);
                ASSERT_EQ(keeps, nextWins) << "game " << game << " click " << click;
            }
            ASSERT_EQ(wins.Any(), expected);
            ++moments;
            winnable += expected;
            endedPass += state.passEnded;
            splitChoices += choices.stock && choices.waste && wins.stock != wins.waste;
            const Click choice = stockClick(random) ? Click::Stock : Click::Waste;
            if (ApplyClick(state, view, choice).over) break;
        }
    }
    // Both answers, ended passes and choices that matter must all be common, or this says little.
    EXPECT_GT(winnable, moments / 10);
    EXPECT_LT(winnable, moments * 9 / 10);
    EXPECT_GT(endedPass, moments / 20);
    EXPECT_GT(splitChoices, 500);
}

// A whole deal decided from its first moment agrees with the deciding solver's own entry.
TEST(MomentDeciderTest, AtTheFirstMomentAgreesWithTheDecidersStart)
{
    Decider decider;
    MomentDecider moments;
    for (const int ms : testing::DayMilliseconds(300, 32)) {
        const StockTable stock = DealRowsOfSeed(SeedOfMillisecond(ms)).stock;
        moments.SetDeal(stock);
        ASSERT_EQ(moments.Winnable(CompactStart()), decider.Winnable(stock)) << "ms " << ms;
    }
}

}  // namespace
}  // namespace solitario::pista
