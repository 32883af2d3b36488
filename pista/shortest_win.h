// The fewest clicks that still win from a moment of a game, within a budget of states: the
// shortest-script solver's search (analysis/solver.h) from any moment, cut off after a given
// number of states so that advice stays quick, and read as the advice needs it.
#pragma once

#include <cstdint>

#include "solver/autoplay.h"
#include "solver/compact_game.h"
#include "solver/solver.h"

namespace solitario::pista {

enum class ShortestOutcome : std::uint8_t { Found, NoWin, OutOfBudget };

struct ShortestWin {
    ShortestOutcome outcome = ShortestOutcome::OutOfBudget;
    int clicks = 0;             // when Found: every click of a shortest win, plays included
    Click first = Click::Stock; // when Found and the game not won yet: its first click
    long states = 0;            // states taken up
};

// Keeps the solver's tables between searches.
class ShortestWinSearch {
public:
    ShortestWin From(const CompactDeal& deal, const CompactState& start, long maxStates);

private:
    Solver solver_;
};

}  // namespace solitario::pista
