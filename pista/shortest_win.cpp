/*
 * Runs the solver from a given moment under a state budget and turns its solution into advice: the
 * outcome, the count of clicks, the first click and the states used.
 */
#include "pista/shortest_win.h"

namespace solitario::pista {

ShortestWin ShortestWinSearch::From(const CompactDeal& deal, const CompactState& start,
                                    long maxStates)
{
    // A negative budget becomes zero before the unsigned conversion.
    const Solution solution =
        solver_.SolveFrom(deal, start, static_cast<std::uint64_t>(maxStates < 0 ? 0 : maxStates));
    ShortestWin result;
    result.states = static_cast<long>(solution.states);
    if (solution.found) {
        result.outcome = ShortestOutcome::Found;
        result.clicks = static_cast<int>(solution.clicks.size());
        // An empty script means the game is already won, so first keeps its default.
        if (!solution.clicks.empty()) result.first = ClickOfLetter(solution.clicks.front());
    } else {
        result.outcome = solution.outOfBudget ? ShortestOutcome::OutOfBudget : ShortestOutcome::NoWin;
    }
    return result;
}

}  // namespace solitario::pista
