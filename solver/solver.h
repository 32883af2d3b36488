// Perfect play: the only choice a player has is, at each click, the stock or the waste. The
// solver searches the game's states in order of the clicks spent, so the first win it meets is
// reached by a shortest click script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "solver/compact_game.h"
#include "solver/visited_states.h"

namespace solitario {

struct Solution {
    bool found = false;
    std::string clicks;        // 'S' stock, 'W' waste: a shortest script, when found
    std::uint64_t states = 0;  // distinct states the search took up, the start included
    bool outOfBudget = false;  // stopped at its budget of states before it was found
};

// Keeps its tables between searches: a census solves millions of deals with one solver.
class Solver {
public:
    Solver();

    // The shortest script after which at most `cardsLeft` cards are outside the foundations;
    // with 0, a shortest winning script.
    Solution Solve(const StockTable& stock, int cardsLeft = 0);

    // A shortest winning script from any moment of a game, taking up at most `maxStates` states.
    Solution SolveFrom(const CompactDeal& deal, const CompactState& start, std::uint64_t maxStates);

private:
    struct Node {
        CompactState state;
        std::uint32_t parent;
        Click click;
        std::int16_t cost;  // clicks so far other than plays
    };

    std::string ClicksTo(std::uint32_t node) const;
    Solution Search(const CompactDeal& deal, const CompactState& start, int cardsLeft,
                    std::uint64_t maxStates);

    VisitedStates visited_;  // by StateIndex
    std::vector<Node> nodes_;
    std::vector<std::vector<std::uint32_t>> buckets_;  // nodes by cost plus bound
};

}  // namespace solitario
