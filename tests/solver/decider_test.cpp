#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/shuffle.h"
#include "core/time_of_day.h"
#include "portable_draws.h"
#include "small_games.h"
#include "solver/autoplay.h"
#include "solver/decider.h"
#include "solver/solver.h"

namespace solitario {
namespace {

using testing::Below;
using testing::Between;
using testing::BetweenReal;
using testing::Chance;
using testing::Random;
using testing::RanksLeaving;
using testing::RulesKey;
using testing::Shuffle;
using testing::ShuffledDeal;
using testing::SmallGame;
using testing::SpreadMilliseconds;

StockTable DealAt(int ms)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    StockTable stock;
    DealFromSeed(SeedForTime(TimeOfMillisecond(ms)), deck, stock);
    return stock;
}

// Every click from every state the game can reach, by the core's own rules (core/game.cpp through
// ApplyClick): no bound and no pruning. A state is met once, keyed by everything the rules read
// between clicks (the solver's tests check that nothing else is read).
bool WinnableOnTheCore(const GameState& start)
{
    if (start.cardsLeft == 0) return true;
    NullView view;
    std::vector<GameState> stack{start};
    std::unordered_set<std::uint64_t> seen{RulesKey(start)};
    while (!stack.empty()) {
        const GameState from = stack.back();
        stack.pop_back();
        for (const Click click : {Click::Stock, Click::Waste}) {
            GameState state = from;
            const ClickResult result = ApplyClick(state, view, click);
            if (result.won) return true;
            if (result.over) continue;
            if (seen.insert(RulesKey(state)).second) stack.push_back(state);
        }
    }
    return false;
}

// The core's state as the decider's bounds read it.
DeciderState DeciderStateOf(const GameState& game)
{
    DeciderState state;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        if (game.stock[row].present == 0) continue;
        state.present |= RowSet{1} << row;
        const DecodedCard card = DecodeCard(game.stock[row].code);
        if (game.nextRank[card.suit] == card.rank) state.fitting |= RowSet{1} << row;
    }
    state.position = game.position;
    state.saved = game.passSaved != 0;
    return state;
}

TEST(DeciderTest, AgreesWithTheSolverOnDealsOfTheDay)
{
    Decider decider;
    Solver solver;
    int winnable = 0;
    int unwinnable = 0;
    for (const int ms : SpreadMilliseconds(400, 11)) {
        const StockTable stock = DealAt(ms);
        const bool found = solver.Solve(stock).found;
        ASSERT_EQ(found, decider.Winnable(stock)) << "ms " << ms;
        ++(found ? winnable : unwinnable);
    }
    // Both solvers agree on each: the counts are the deals' own.
    EXPECT_EQ(237, winnable);
    EXPECT_EQ(163, unwinnable);
}

// A small game whose cards in play lie in the last rows, row 48 always among them: every pass
// ends on row 48, with its loss when nothing was played and its plays that the player cannot
// refuse. The rest of the deal fills the rows below in an order drawn from `random`.
StockTable CrowdedTopDeal(const FoundationRanks& ranks, Random& random)
{
    std::vector<CardCode> inPlay;
    std::vector<CardCode> played;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) {
            (rank >= ranks[suit] ? inPlay : played).push_back(MakeCardCode(suit, rank));
        }
    }
    Shuffle(inPlay.begin(), inPlay.end(), random);
    Shuffle(played.begin(), played.end(), random);
    constexpr int TOP_ROWS = 12;
    std::vector<std::int16_t> rows;
    for (std::int16_t row = DECK_SIZE - TOP_ROWS + 1; row < DECK_SIZE; ++row) rows.push_back(row);
    Shuffle(rows.begin(), rows.end(), random);
    rows.resize(inPlay.size() - 1);
    rows.push_back(DECK_SIZE);
    StockTable stock;
    for (std::size_t i = 0; i < inPlay.size(); ++i) stock[rows[i]] = {inPlay[i], 1};
    std::size_t next = 0;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        if (stock[row].present == 0) stock[row] = {played[next++], 1};
    }
    return stock;
}

// Small games, where the whole game can be searched click by click: few cards in play, so the
// bounds fire often and each pass is short.
struct SmallGames {
    int cardsLeft;
    bool crowdedTop;
    int games;
    int winnable;  // as the exhaustive search finds: both answers common, or the test says little
};

TEST(DeciderTest, AgreesWithAnExhaustiveSearchOnSmallGames)
{
    const SmallGames sizes[] = {
        {2, false, 1000, 859},  {4, false, 1000, 826}, {8, false, 1000, 791}, {12, false, 1000, 760},
        {16, false, 800, 564},  {20, false, 600, 415}, {24, false, 400, 273}, {28, false, 200, 136},
        {3, true, 1000, 767},   {4, true, 1000, 655},  {6, true, 1000, 757},  {9, true, 1000, 751},
        {12, true, 1000, 742},
    };
    Random random(12);
    Decider decider;
    for (const SmallGames& size : sizes) {
        int winnable = 0;
        for (int game = 0; game < size.games; ++game) {
            const FoundationRanks ranks = RanksLeaving(size.cardsLeft, random);
            // Otherwise half the deals come from the clock, half from anywhere.
            const StockTable stock = size.crowdedTop ? CrowdedTopDeal(ranks, random)
                                     : game % 2 == 0
                                         ? DealAt(Below(random, MS_PER_DAY))
                                         : ShuffledDeal(random);
            const bool expected = WinnableOnTheCore(SmallGame(stock, ranks));
            ASSERT_EQ(expected, decider.WinnableFrom(stock, ranks))
                << size.cardsLeft << " cards left, crowded " << size.crowdedTop << ", game "
                << game;
            winnable += expected;
        }
        EXPECT_EQ(size.winnable, winnable) << size.cardsLeft << " cards left";
    }
}

// Each bound, wherever it calls a state lost, against the exhaustive search from that state: the
// states are those random clicks reach in small games, mid-pass and with the pass ended included.
TEST(DeciderBoundsTest, EveryStateABoundCallsLostIsLost)
{
    Random random(13);
    NullView view;
    int buried = 0;
    int unpartnered = 0;
    int unpartneredOnly = 0;  // where the cheaper bound says nothing
    for (int game = 0; game < 6000; ++game) {
        const StockTable stock = ShuffledDeal(random);
        const DeciderDeal deal = MakeDeciderDeal(stock);
        GameState state = SmallGame(stock, RanksLeaving(Between(random, 3, 16), random));
        const bool smart = Chance(random, 0.5);  // half the games play every card that fits
        const double stockShare = BetweenReal(random, 0.2, 0.9);
        for (int click = 0; click < 200; ++click) {
            const DeciderState seen = DeciderStateOf(state);
            const bool isBuried = LowestCardBuried(seen, deal);
            const bool isUnpartnered = LowestCardUnpartnered(seen, deal);
            if (isBuried || isUnpartnered) {
                ASSERT_FALSE(WinnableOnTheCore(state)) << "game " << game << " click " << click;
            }
            buried += isBuried;
            unpartnered += isUnpartnered;
            unpartneredOnly += isUnpartnered && !isBuried;
            Click choice = Chance(random, stockShare) ? Click::Stock : Click::Waste;
            if (smart && WasteCardPlayable(state)) choice = Click::Waste;
            if (ApplyClick(state, view, choice).over) break;
        }
    }
    // How often each fires on these games: a bound that fires less (or more) shows here.
    EXPECT_EQ(36728, buried);
    EXPECT_EQ(6817, unpartnered);
    EXPECT_EQ(725, unpartneredOnly);
}

// Cases that pin down what each bound proves: one that stops firing where it should shows up
// here, not only as a slower benchmark.
struct BoundCase {
    const char* what;
    std::vector<std::pair<std::int16_t, CardCode>> rows;  // every card in play, from row 1 up
    int position;
    bool buried;
    bool unpartnered;
};

struct SmallDeal {
    DeciderDeal deal;
    DeciderState state;
};

// The named cards in the named rows, at the start of a pass, every other card on its foundation
// (each named suit's lower cards, and the suits not named) and in the rows after the named ones.
SmallDeal SmallDealOf(const BoundCase& test)
{
    StockTable stock;
    std::vector<bool> named(DECK_SIZE + 1, false);
    std::vector<bool> used(MakeCardCode(SUIT_COUNT, RANKS_PER_SUIT) + 1, false);
    FoundationRanks ranks{0, COMPLETE_RANK, COMPLETE_RANK, COMPLETE_RANK, COMPLETE_RANK};
    for (const auto& [row, code] : test.rows) {
        stock[row] = {code, 1};
        named[row] = true;
        used[code] = true;
        const DecodedCard card = DecodeCard(code);
        ranks[card.suit] = static_cast<std::int8_t>(std::min<int>(ranks[card.suit], card.rank));
    }
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    std::int16_t next = 1;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        if (named[row]) continue;
        while (used[deck[next]]) ++next;
        stock[row] = {deck[next++], 1};
    }
    SmallDeal small{MakeDeciderDeal(stock), {}};
    small.state = PassStartState(small.deal, ranks);
    small.state.position = test.position;
    return small;
}

TEST(DeciderBoundsTest, EachBoundProvesWhatItSays)
{
    const BoundCase cases[] = {
        // The 10 of copas right under the 12: buried, and with no card between, no partner.
        {"buried", {{1, 210}, {2, 212}, {3, 211}}, 0, true, true},
        // The 12 turned onto it in this pass.
        {"buried under the position", {{1, 210}, {2, 212}, {3, 211}}, 2, true, false},
        // The 10 on the waste's top and fitting: it can still be played, now.
        {"on top and fitting", {{1, 210}, {2, 212}, {3, 211}}, 1, false, false},
        // On top but waiting for the 9, which lies above the 12.
        {"on top, not fitting", {{1, 210}, {2, 212}, {3, 211}, {4, 209}}, 1, true, false},
        // The 12 of bastos between them can be the 10's partner; nothing holds the 11 after.
        {"a partner between", {{1, 210}, {2, 112}, {3, 212}, {4, 211}}, 0, false, false},
        // The only card between is the 8 of espadas, but the 9 lies above the 11: the 8 is
        // played in an earlier pass than the 10.
        {"partner played earlier",
         {{1, 310}, {2, 308}, {3, 311}, {4, 312}, {5, 309}},
         0,
         false,
         true},
        // The 11 of bastos needs the 12 below it played first: only the 12 can be the partner;
        // after both and the 10, the 11 of copas lies right under the 12.
        {"partner needed below",
         {{1, 210}, {2, 112}, {3, 111}, {4, 211}, {5, 212}},
         0,
         false,
         true},
        // Two cards that can each be the partner: no conclusion.
        {"two partners", {{1, 210}, {2, 112}, {3, 412}, {4, 212}, {5, 211}}, 0, false, false},
        // The 12 of oros is the 10's only partner; then the 11 lies right under the 12.
        {"chain of two", {{1, 210}, {2, 412}, {3, 211}, {4, 212}}, 0, false, true},
        // As above, with the 12 of bastos between the 11 and the 12 to be the 11's partner.
        {"chain of two, second partnered",
         {{1, 210}, {2, 412}, {3, 211}, {4, 112}, {5, 212}},
         0,
         false,
         false},
    };
    for (const BoundCase& test : cases) {
        const SmallDeal small = SmallDealOf(test);
        EXPECT_EQ(test.buried, LowestCardBuried(small.state, small.deal)) << test.what;
        EXPECT_EQ(test.unpartnered, LowestCardUnpartnered(small.state, small.deal)) << test.what;
    }
}

// The states searched for a few deals of the day, as counted when every test above agreed. Each
// pruning rule and the order of the choices change them while no answer changes: a rule lost, or
// a wrong one added, shows up here. Among them, deals where the bound of the unpartnered card, the
// buried card at a choice, and the last row played at once each save states.
struct PinnedSearch {
    TimeOfDay time;
    bool winnable;
    std::uint64_t states;
};

TEST(DeciderTest, StatesSearchedForFixedDeals)
{
    const PinnedSearch deals[] = {
        {{12, 0, 0, 0}, true, 198},   {{12, 0, 1, 0}, false, 1},  {{12, 0, 2, 0}, true, 166},
        {{12, 0, 3, 0}, true, 288},   {{12, 0, 6, 0}, true, 197}, {{12, 0, 14, 0}, false, 1},
        {{12, 0, 22, 0}, true, 20710}, {{12, 0, 35, 0}, false, 58}, {{12, 0, 56, 0}, false, 12},
    };
    Decider decider;
    for (const PinnedSearch& deal : deals) {
        const int ms = MillisecondOfDay(deal.time);
        EXPECT_EQ(deal.winnable, decider.Winnable(DealAt(ms))) << "ms " << ms;
        EXPECT_EQ(deal.states, decider.States()) << "ms " << ms;
    }
}

// One decider a thread decides millions of deals: what it keeps between calls must not change
// an answer, nor the work behind it.
TEST(DeciderTest, AReusedDeciderAnswersAsAFreshOne)
{
    Decider reused;
    for (const int ms : SpreadMilliseconds(300, 14)) {
        const StockTable stock = DealAt(ms);
        Decider fresh;
        const bool expected = fresh.Winnable(stock);
        ASSERT_EQ(expected, reused.Winnable(stock)) << "ms " << ms;
        ASSERT_EQ(fresh.States(), reused.States()) << "ms " << ms;
    }
}

}  // namespace
}  // namespace solitario
