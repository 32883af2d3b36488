#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "core/game.h"
#include "core/time_of_day.h"
#include "portable_draws.h"
#include "solver/autoplay.h"
#include "solver/compact_game.h"
#include "solver/solver.h"

namespace solitario {
namespace {

using testing::Below;
using testing::BetweenReal;
using testing::Chance;
using testing::Random;
using testing::SpreadMilliseconds;

TimeOfDay dealTime{};
TimeOfDay DealTime() { return dealTime; }

// The deal the game makes at a millisecond of the day, through the game's own shuffle.
StockTable DealAt(int ms)
{
    dealTime = TimeOfMillisecond(ms);
    SetTimeOfDaySource(DealTime);
    GameState state;
    NewGame(state, NoPump);
    SetTimeOfDaySource(nullptr);
    return state.stock;
}

GameState GameOn(const StockTable& stock)
{
    GameState state;
    NewGameWithStock(state, stock);
    return state;
}

// Compares everything the compact state holds with the core's state.
::testing::AssertionResult SameState(const GameState& core, const CompactState& compact)
{
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const bool present = (compact.present >> row & 1) != 0;
        if (present != (core.stock[row].present != 0)) {
            return ::testing::AssertionFailure() << "row " << row << " present differs";
        }
    }
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        if (compact.nextRank[suit] != core.nextRank[suit]) {
            return ::testing::AssertionFailure() << "nextRank of suit " << suit << " differs";
        }
    }
    if (compact.position != core.position || compact.passSaved != core.passSaved ||
        compact.passEnded != core.passEnded || compact.passCount != core.passCount) {
        return ::testing::AssertionFailure()
               << "position " << int{compact.position} << " vs " << core.position << ", saved "
               << int{compact.passSaved} << " vs " << core.passSaved << ", ended "
               << int{compact.passEnded} << " vs " << core.passEnded << ", passes "
               << compact.passCount << " vs " << core.passCount;
    }
    return ::testing::AssertionSuccess();
}

TEST(CompactRulesTest, DealFromSeedDealsAsTheShuffle)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    for (const int ms : SpreadMilliseconds(3000, 1)) {
        StockTable fast;
        DealFromSeed(SeedForTime(TimeOfMillisecond(ms)), deck, fast);
        const StockTable dealt = DealAt(ms);
        ASSERT_EQ(0, std::memcmp(&fast, &dealt, sizeof fast)) << "millisecond " << ms;
    }
}

// Random clicks, biased towards the stock in some games and towards the waste in others, so that
// passes end, are lost, start again and are won; a few clicks go on after a loss.
TEST(CompactRulesTest, EveryClickAgreesWithTheCore)
{
    Random random(2);
    NullView view;
    int lost = 0;
    int won = 0;
    for (const int ms : SpreadMilliseconds(1500, 3)) {
        const StockTable stock = DealAt(ms);
        GameState core = GameOn(stock);
        const CompactDeal deal = MakeCompactDeal(stock);
        CompactState compact = CompactStart();
        const bool smart = Chance(random, 0.5);  // half the games play every card that fits
        const double stockShare = BetweenReal(random, 0.2, 0.9);
        int afterEnd = 0;
        for (int click = 0; click < 4000 && afterEnd < 3; ++click) {
            Click choice = Chance(random, stockShare) ? Click::Stock : Click::Waste;
            if (smart && WasteCardPlayable(core)) choice = Click::Waste;
            const ClickResult expected = ApplyClick(core, view, choice);
            const ClickResult actual = CompactClick(compact, deal, choice);
            ASSERT_EQ(expected.over, actual.over) << "ms " << ms << " click " << click;
            ASSERT_EQ(expected.won, actual.won) << "ms " << ms << " click " << click;
            ASSERT_TRUE(SameState(core, compact)) << "ms " << ms << " click " << click;
            ASSERT_EQ(WasteCardPlayable(core), CompactPlayable(compact, deal));
            // Which the solver's bound counts on: an ended pass leaves no card after the
            // position, in a game that goes on.
            if (compact.passEnded != 0 && !actual.over) {
                ASSERT_EQ(compact.present >> compact.position >> 1, 0u)
                    << "ms " << ms << " click " << click;
            }
            if (expected.over || afterEnd > 0) {
                lost += afterEnd == 0 && !expected.won;
                won += afterEnd == 0 && expected.won;
                ++afterEnd;
            }
        }
    }
    EXPECT_EQ(1465, lost);
    EXPECT_EQ(35, won);
}

TEST(CompactRulesTest, AutoPlayAgreesWithTheCore)
{
    NullView view;
    int won = 0;
    for (const int ms : SpreadMilliseconds(4000, 4)) {
        const StockTable stock = DealAt(ms);
        GameState core = GameOn(stock);
        ClickResult result{false, false};
        while (!result.over) result = ApplyClick(core, view, ChooseAutoClick(core));
        CompactState compact = CompactStart();
        ASSERT_EQ(result.won, CompactAutoPlay(compact, MakeCompactDeal(stock))) << "ms " << ms;
        ASSERT_TRUE(SameState(core, compact)) << "ms " << ms;
        won += result.won;
    }
    EXPECT_EQ(198, won);
}

// Replays a script on the core; the game must not end before the last click.
struct Replayed {
    bool endedEarly = false;
    ClickResult last{false, false};
    GameState state;
};

Replayed ReplayOnCore(const StockTable& stock, const std::string& clicks)
{
    NullView view;
    Replayed replayed;
    replayed.state = GameOn(stock);
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        if (replayed.last.over) replayed.endedEarly = true;
        replayed.last = ApplyClick(replayed.state, view, ClickOfLetter(clicks[i]));
    }
    return replayed;
}

// Every click sequence up to a depth, on the core: the fewest clicks after which at most
// `cardsLeft` cards remain, for every count; nothing is pruned but the end of a game.
void BruteForce(GameState& state, int depth, int maxDepth, std::vector<int>& fewest)
{
    for (int left = state.cardsLeft; left < static_cast<int>(fewest.size()); ++left) {
        fewest[left] = std::min(fewest[left], depth);
    }
    if (depth == maxDepth) return;
    NullView view;
    for (const Click click : {Click::Stock, Click::Waste}) {
        GameState next = state;
        const ClickResult result = ApplyClick(next, view, click);
        if (result.over && !result.won) continue;
        BruteForce(next, depth + 1, maxDepth, fewest);
    }
}

TEST(SolverTest, ShortestScriptsMatchBruteForceOverEveryShortSequence)
{
    constexpr int MAX_DEPTH = 17;
    constexpr int NONE = 1000;
    Solver solver;
    int goalsCompared = 0;
    for (const int ms : SpreadMilliseconds(60, 5)) {
        const StockTable stock = DealAt(ms);
        GameState start = GameOn(stock);
        std::vector<int> fewest(DECK_SIZE + 1, NONE);
        BruteForce(start, 0, MAX_DEPTH, fewest);
        for (int left = DECK_SIZE - 1; left >= 0; --left) {
            const Solution solution = solver.Solve(stock, left);
            if (fewest[left] == NONE) {
                // Out of the brute force's reach: the solver needs more clicks, if it can at all.
                if (solution.found) {
                    EXPECT_GT(solution.clicks.size(), std::size_t{MAX_DEPTH});
                }
                break;
            }
            ++goalsCompared;
            ASSERT_TRUE(solution.found) << "ms " << ms << " left " << left;
            EXPECT_EQ(solution.clicks.size(), static_cast<std::size_t>(fewest[left]))
                << "ms " << ms << " left " << left;
            const Replayed replayed = ReplayOnCore(stock, solution.clicks);
            EXPECT_FALSE(replayed.endedEarly);
            EXPECT_FALSE(replayed.last.over && !replayed.last.won);
            EXPECT_LE(replayed.state.cardsLeft, left) << "ms " << ms;
        }
    }
    EXPECT_EQ(86, goalsCompared);
}

// The solver merges states that agree on the present rows, the position and the two pass flags.
// The other fields must then never change what a click does: two games that differ only in them
// go through the same clicks alike.
TEST(SolverTest, RulesReadNothingOutsideTheSolversKey)
{
    Random random(8);
    const auto anyIndex = [&] { return Below(random, DECK_SIZE + 1); };
    const auto anyCount = [&] { return Below(random, 501); };
    const auto coin = [&] { return Chance(random, 0.5); };
    NullView view;
    const auto key = [](const GameState& s) {
        std::uint64_t present = 0;
        for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
            present |= static_cast<std::uint64_t>(s.stock[row].present != 0) << row;
        }
        return std::make_tuple(present, s.position, s.passSaved, s.passEnded);
    };
    for (const int ms : SpreadMilliseconds(300, 9)) {
        GameState a = GameOn(DealAt(ms));
        GameState b = a;
        for (int click = 0; click < 3000; ++click) {
            if (click % 7 == 0) {  // scramble what the key leaves out
                b.shownIndex = static_cast<std::int16_t>(anyIndex());
                b.previousShownIndex = static_cast<std::int16_t>(anyIndex());
                b.cardsTurned = static_cast<std::int16_t>(anyIndex() % 3);
                b.drawCount = static_cast<std::int16_t>(anyCount());
                b.passCount = static_cast<std::int16_t>(anyCount());
                b.points = anyCount();
                b.playedNow = coin();
                b.shownRank = static_cast<Rank>(anyIndex() % 13);
                b.shownSuit = static_cast<Suit>(anyIndex() % 5);
                b.lastTakenText = CardLabel(7, 2);
            }
            const Click choice = coin() || WasteCardPlayable(a) ? Click::Waste : Click::Stock;
            const ClickResult ra = ApplyClick(a, view, choice);
            const ClickResult rb = ApplyClick(b, view, choice);
            ASSERT_EQ(ra.over, rb.over) << "ms " << ms << " click " << click;
            ASSERT_EQ(ra.won, rb.won) << "ms " << ms << " click " << click;
            ASSERT_TRUE(key(a) == key(b)) << "ms " << ms << " click " << click;
            if (ra.over) break;
        }
    }
}

// An independent search on the core's own rules: breadth first, both clicks tried from every
// state, no bound and no pruning.
struct CoreSearch {
    bool won = false;
    std::size_t length = 0;
    std::size_t reached = 0;  // states reached, when no win was found
};

CoreSearch BreadthFirstOnTheCore(const StockTable& stock)
{
    const auto keyOf = [](const GameState& s) {
        std::uint64_t key = 0;
        for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
            key |= static_cast<std::uint64_t>(s.stock[row].present != 0) << row;
        }
        return key | std::uint64_t(s.position) << 49 | std::uint64_t(s.passSaved) << 56 |
               std::uint64_t(s.passEnded) << 57;
    };
    NullView view;
    std::vector<GameState> layer{GameOn(stock)};
    std::unordered_set<std::uint64_t> seen{keyOf(layer[0])};
    for (std::size_t depth = 1; !layer.empty(); ++depth) {
        std::vector<GameState> next;
        for (const GameState& from : layer) {
            for (const Click click : {Click::Stock, Click::Waste}) {
                GameState state = from;
                const ClickResult result = ApplyClick(state, view, click);
                if (result.won) return {true, depth, 0};
                if (result.over) continue;
                if (seen.insert(keyOf(state)).second) next.push_back(state);
            }
        }
        layer = std::move(next);
    }
    return {false, 0, seen.size()};
}

// Deals whose shortest win starts a new pass from the waste at a moment when another click would
// do as well: a solver that let that click cost nothing, as a play does, finds a script one or
// two clicks longer on these.
constexpr TimeOfDay NEW_PASS_CLICK_COUNTS[] = {{12, 3, 41, 732}, {12, 5, 24, 679}};

TEST(SolverTest, WinsAndLengthsMatchABreadthFirstSearchOnTheCore)
{
    Solver solver;
    int winnable = 0;
    int unwinnable = 0;
    std::vector<int> deals = SpreadMilliseconds(16, 6);
    for (const TimeOfDay& time : NEW_PASS_CLICK_COUNTS) deals.push_back(MillisecondOfDay(time));
    for (const int ms : deals) {
        const StockTable stock = DealAt(ms);
        const Solution solution = solver.Solve(stock);
        const CoreSearch core = BreadthFirstOnTheCore(stock);
        ASSERT_EQ(core.won, solution.found) << "ms " << ms;
        if (core.won) {
            EXPECT_EQ(core.length, solution.clicks.size()) << "ms " << ms;
        }
        ++(core.won ? winnable : unwinnable);
    }
    EXPECT_EQ(12, winnable);
    EXPECT_EQ(6, unwinnable);
}

// Without a win the solver takes up every state the game can reach, each once: as many as the
// search on the core reaches, or its key merged states that differ.
TEST(SolverTest, UnwinnableDealsReachAsManyStatesAsOnTheCore)
{
    Solver solver;
    int compared = 0;
    for (const int ms : SpreadMilliseconds(200, 10)) {
        const StockTable stock = DealAt(ms);
        const Solution solution = solver.Solve(stock);
        if (solution.found || solution.states > 20000) continue;
        const CoreSearch core = BreadthFirstOnTheCore(stock);
        ASSERT_FALSE(core.won) << "ms " << ms;
        EXPECT_EQ(core.reached, solution.states) << "ms " << ms;
        ++compared;
    }
    EXPECT_EQ(46, compared);
}

TEST(SolverTest, EveryScriptWinsOnTheCoreAndAlwaysPlayNeverBeatsIt)
{
    Solver solver;
    NullView view;
    int found = 0;
    for (const int ms : SpreadMilliseconds(300, 7)) {
        const StockTable stock = DealAt(ms);
        const Solution solution = solver.Solve(stock);
        GameState autoGame = GameOn(stock);
        ClickResult result{false, false};
        std::size_t autoClicks = 0;
        while (!result.over) {
            result = ApplyClick(autoGame, view, ChooseAutoClick(autoGame));
            ++autoClicks;
        }
        if (result.won) {
            ASSERT_TRUE(solution.found) << "always-play wins ms " << ms;
            EXPECT_LE(solution.clicks.size(), autoClicks) << "ms " << ms;
        }
        if (!solution.found) continue;
        ++found;
        const Replayed replayed = ReplayOnCore(stock, solution.clicks);
        EXPECT_FALSE(replayed.endedEarly) << "ms " << ms;
        EXPECT_TRUE(replayed.last.won) << "ms " << ms;
        EXPECT_EQ(std::count(solution.clicks.begin(), solution.clicks.end(), 'W') >= DECK_SIZE,
                  true);
    }
    EXPECT_EQ(188, found);
}

}  // namespace
}  // namespace solitario
