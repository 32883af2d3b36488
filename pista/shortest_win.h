// The fewest clicks that still win from a moment of a game, within a budget of states. The
// shortest-script solver searches from a deal's start; this is the same search (A* over the
// compact rules, plays free, every other click costing one, with the same lower bound) from any
// moment, cut off after a given number of states so that advice stays quick.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/autoplay.h"
#include "analysis/compact_game.h"

namespace solitario::pista {

enum class ShortestOutcome : std::uint8_t { Found, NoWin, OutOfBudget };

struct ShortestWin {
    ShortestOutcome outcome = ShortestOutcome::OutOfBudget;
    int clicks = 0;             // when Found: every click of a shortest win, plays included
    Click first = Click::Stock; // when Found and the game not won yet: its first click
    long states = 0;            // states taken up
};

// Keeps its tables between searches.
class ShortestWinSearch {
public:
    ShortestWin From(const CompactDeal& deal, const CompactState& start, long maxStates);

private:
    struct Node {
        CompactState state;
        std::uint32_t parent;
        Click click;
        std::int16_t cost;  // clicks so far other than plays
    };

    bool Visited(std::uint32_t index) const;
    bool FirstVisit(std::uint32_t index);

    std::vector<std::uint64_t> visited_;  // a bit per state
    std::vector<std::uint32_t> setWords_;
    std::vector<Node> nodes_;
    std::vector<std::vector<std::uint32_t>> buckets_;  // nodes by cost plus bound
};

}  // namespace solitario::pista
