#include "solver/solver.h"

#include <algorithm>
#include <limits>

namespace solitario {

namespace {

// A state's place in the visited table: the rank each foundation waits for, the position and
// the two pass flags; nothing else between clicks is read by the rules.
constexpr std::uint32_t RANK_VALUES = COMPLETE_RANK;  // 1..13
constexpr std::uint32_t POSITION_VALUES = DECK_SIZE + 1;
constexpr std::uint32_t FLAG_VALUES = 4;
constexpr std::uint32_t STATE_COUNT =
    RANK_VALUES * RANK_VALUES * RANK_VALUES * RANK_VALUES * POSITION_VALUES * FLAG_VALUES;

std::uint32_t StateIndex(const CompactState& state)
{
    std::uint32_t index = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit)
        index = index * RANK_VALUES + (state.nextRank[suit] - 1);
    index = index * POSITION_VALUES + static_cast<std::uint32_t>(state.position);
    return index * FLAG_VALUES + static_cast<std::uint32_t>(state.passSaved * 2 + state.passEnded);
}

int CardsLeft(const CompactState& state) { return rows::RowCount(state.present); }

int HalfUp(int count) { return (count + 1) / 2; }

// A lower bound on the clicks other than plays that a win still needs. A card is played only
// from the waste, and reaches the waste only by a stock click, which turns at most two cards: the
// cards after the position need half as many stock clicks. (Once the pass has ended no card lies
// after the position: a pass ends at row 48, and the plays after that move the position down
// over rows that are gone. The rules' tests hold this after every click.)
int ClicksStillNeeded(const CompactState& state)
{
    const int position = state.position;
    return HalfUp(rows::RowCount(state.present >> position >> 1));
}

}  // namespace

Solver::Solver() : visited_(STATE_COUNT) {}

std::string Solver::ClicksTo(std::uint32_t node) const
{
    std::string clicks;
    for (; node != 0; node = nodes_[node].parent) {
        clicks.push_back(nodes_[node].click == Click::Stock ? STOCK_LETTER : WASTE_LETTER);
    }
    std::reverse(clicks.begin(), clicks.end());
    return clicks;
}

Solution Solver::Solve(const StockTable& stock, int cardsLeft)
{
    return Search(MakeCompactDeal(stock), CompactStart(), cardsLeft,
                  std::numeric_limits<std::uint64_t>::max());
}

Solution Solver::SolveFrom(const CompactDeal& deal, const CompactState& start,
                           std::uint64_t maxStates)
{
    return Search(deal, start, 0, maxStates);
}

Solution Solver::Search(const CompactDeal& deal, const CompactState& start, int cardsLeft,
                        std::uint64_t maxStates)
{
    visited_.Clear();
    nodes_.clear();
    // A budgeted search holds at most two new nodes a state: room for them all at once spares
    // the copies of a growing table, which would double its peak memory for a moment.
    const std::uint64_t mostNodes = 2 * maxStates + 1;
    if (maxStates < nodes_.max_size() / 2 && mostNodes > nodes_.capacity()) nodes_.reserve(mostNodes);
    for (auto& bucket : buckets_) bucket.clear();
    Solution solution;
    // The bound holds for a win only: a goal short of it need not turn every card ahead.
    const bool win = cardsLeft == 0;
    const auto push = [&](const CompactState& state, std::uint32_t parent, Click click, int cost) {
        const auto bound = static_cast<std::size_t>(cost + (win ? ClicksStillNeeded(state) : 0));
        if (bound >= buckets_.size()) buckets_.resize(bound + 1);
        buckets_[bound].push_back(static_cast<std::uint32_t>(nodes_.size()));
        nodes_.push_back({state, parent, click, static_cast<std::int16_t>(cost)});
    };
    push(start, 0, Click::Stock, 0);

    // Every script to the goal plays the same number of cards, so a shortest one has the fewest
    // other clicks. A play costs nothing, any other click costs one, and states are taken in
    // order of their cost so far plus a bound on the cost still to come (A*); the bound never
    // overestimates and falls by at most the cost of a click, so the first time a state is taken
    // it has been reached at its least cost, and the first goal taken ends a shortest script.
    for (std::size_t bound = 0; bound < buckets_.size(); ++bound) {
        // Last in, first out within a bound: plays keep it, so the search runs down the plays.
        while (!buckets_[bound].empty()) {
            const std::uint32_t node = buckets_[bound].back();
            buckets_[bound].pop_back();
            const CompactState from = nodes_[node].state;
            if (!visited_.FirstVisit(StateIndex(from))) continue;
            if (solution.states == maxStates) {
                solution.outOfBudget = true;
                return solution;
            }
            ++solution.states;
            if (CardsLeft(from) <= cardsLeft) {
                solution.found = true;
                solution.clicks = ClicksTo(node);
                return solution;
            }
            // Clicks that change nothing are left out: the stock once the pass has ended, and
            // the waste when its card does not fit and no pass is due.
            const bool playable = CompactPlayable(from, deal);
            const int cost = nodes_[node].cost;
            for (const Click click : {Click::Stock, Click::Waste}) {
                if (click == Click::Stock ? from.passEnded != 0
                                          : from.passEnded == 0 && !playable) {
                    continue;
                }
                CompactState next = from;
                const ClickResult result = CompactClick(next, deal, click);
                if (result.over && !result.won) continue;  // lost: no click counts after it
                if (visited_.Visited(StateIndex(next))) continue;
                const bool plays = click == Click::Waste && playable;
                push(next, node, click, plays ? cost : cost + 1);
            }
        }
    }
    return solution;
}

}  // namespace solitario
