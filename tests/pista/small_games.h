// The small games of the solvers' tests, and the fewest clicks that win one, for the deciding and
// shortest-win searches from any moment.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>

#include "core/game.h"
#include "solver/autoplay.h"
#include "tests/solver/small_games.h"

namespace solitario::pista::testing {

using solitario::testing::RanksLeaving;
using solitario::testing::RulesKey;
using solitario::testing::ShuffledDeal;
using solitario::testing::SmallGame;

// The fewest clicks that win from the state, by a breadth-first search over every click; -1 when
// no sequence of clicks wins. A lost game ends a sequence.
inline int FewestClicksToWin(const GameState& start)
{
    if (start.cardsLeft == 0) return 0;
    NullView view;
    std::deque<std::pair<GameState, int>> queue{{start, 0}};
    std::unordered_map<std::uint64_t, bool> seen{{RulesKey(start), true}};
    while (!queue.empty()) {
        const auto [from, clicks] = queue.front();
        queue.pop_front();
        for (const Click click : {Click::Stock, Click::Waste}) {
            GameState state = from;
            const ClickResult result = ApplyClick(state, view, click);
            if (result.won) return clicks + 1;
            if (result.over) continue;
            if (seen.emplace(RulesKey(state), true).second) queue.push_back({state, clicks + 1});
        }
    }
    return -1;
}

}  // namespace solitario::pista::testing
