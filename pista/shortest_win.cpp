#include "pista/shortest_win.h"

namespace solitario::pista {

namespace {

constexpr std::uint32_t RANK_VALUES = COMPLETE_RANK;  // 1..13
constexpr std::uint32_t POSITION_VALUES = DECK_SIZE + 1;
constexpr std::uint32_t FLAG_VALUES = 4;
constexpr std::uint32_t STATE_COUNT =
    RANK_VALUES * RANK_VALUES * RANK_VALUES * RANK_VALUES * POSITION_VALUES * FLAG_VALUES;
constexpr std::uint32_t WORD_BITS = 64;

// Everything the rules read between clicks: the ranks, the position and the two pass flags.
std::uint32_t StateIndex(const CompactState& state)
{
    std::uint32_t index = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        index = index * RANK_VALUES + static_cast<std::uint32_t>(state.nextRank[suit] - 1);
    }
    index = index * POSITION_VALUES + static_cast<std::uint32_t>(state.position);
    return index * FLAG_VALUES + static_cast<std::uint32_t>(state.passSaved * 2 + state.passEnded);
}

int CardsLeft(const CompactState& state) { return __builtin_popcountll(state.present); }

// A lower bound on the clicks other than plays that a win still needs: every card after the
// position must be turned first, two at most to a stock click. It falls by at most one a click
// (a stock click turns two; a play leaves the rows after the position as they were, since those
// between the new position and the old one are gone), so the first win taken is a shortest one.
int ClicksStillNeeded(const CompactState& state)
{
    const int after = __builtin_popcountll(state.present >> state.position >> 1);
    return (after + 1) / 2;
}

}  // namespace

bool ShortestWinSearch::Visited(std::uint32_t index) const
{
    return (visited_[index / WORD_BITS] >> (index % WORD_BITS) & 1) != 0;
}

bool ShortestWinSearch::FirstVisit(std::uint32_t index)
{
    std::uint64_t& word = visited_[index / WORD_BITS];
    const std::uint64_t bit = std::uint64_t{1} << (index % WORD_BITS);
    if ((word & bit) != 0) return false;
    if (word == 0) setWords_.push_back(index / WORD_BITS);
    word |= bit;
    return true;
}

ShortestWin ShortestWinSearch::From(const CompactDeal& deal, const CompactState& start,
                                    long maxStates)
{
    if (visited_.empty()) visited_.assign(STATE_COUNT / WORD_BITS + 1, 0);
    for (const std::uint32_t word : setWords_) visited_[word] = 0;
    setWords_.clear();
    nodes_.clear();
    for (auto& bucket : buckets_) bucket.clear();
    ShortestWin result;
    const int plays = CardsLeft(start);
    const auto push = [&](const CompactState& state, std::uint32_t parent, Click click, int cost) {
        const auto bound = static_cast<std::size_t>(cost + ClicksStillNeeded(state));
        if (bound >= buckets_.size()) buckets_.resize(bound + 1);
        buckets_[bound].push_back(static_cast<std::uint32_t>(nodes_.size()));
        nodes_.push_back({state, parent, click, static_cast<std::int16_t>(cost)});
    };
    push(start, 0, Click::Stock, 0);
    for (std::size_t bound = 0; bound < buckets_.size(); ++bound) {
        // Last in, first out within a bound: plays keep it, so the search runs down the plays.
        while (!buckets_[bound].empty()) {
            const std::uint32_t node = buckets_[bound].back();
            buckets_[bound].pop_back();
            const CompactState from = nodes_[node].state;
            if (!FirstVisit(StateIndex(from))) continue;
            if (++result.states > maxStates) {
                result.outcome = ShortestOutcome::OutOfBudget;
                return result;
            }
            if (from.present == 0) {
                result.outcome = ShortestOutcome::Found;
                result.clicks = plays + nodes_[node].cost;
                std::uint32_t step = node;
                while (step != 0 && nodes_[step].parent != 0) step = nodes_[step].parent;
                result.first = nodes_[step].click;
                return result;
            }
            // Clicks that change nothing are left out, and a lost game ends a script.
            const bool playable = CompactPlayable(from, deal);
            const int cost = nodes_[node].cost;
            for (const Click click : {Click::Stock, Click::Waste}) {
                if (click == Click::Stock ? from.passEnded != 0
                                          : from.passEnded == 0 && !playable) {
                    continue;
                }
                CompactState next = from;
                const ClickResult outcome = CompactClick(next, deal, click);
                if (outcome.over && !outcome.won) continue;
                if (Visited(StateIndex(next))) continue;
                const bool isPlay = click == Click::Waste && playable;
                push(next, node, click, isPlay ? cost : cost + 1);
            }
        }
    }
    result.outcome = ShortestOutcome::NoWin;
    return result;
}

}  // namespace solitario::pista
