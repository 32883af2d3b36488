// Whether a game can still be won from a moment between clicks, and by which click, on the
// deciding solver.
#pragma once

#include "core/game.h"
#include "solver/autoplay.h"
#include "solver/compact_game.h"
#include "solver/decider.h"

namespace solitario::pista {

// The compact rules' view of a state of the rules.
CompactState CompactStateOf(const GameState& state);

// The clicks that change something at a moment: the stock until the pass has ended, the waste
// when its card fits or the pass has ended. A click that changes nothing is never advised: a
// player following such advice would click for ever.
struct Choices {
    bool stock = false;
    bool waste = false;
};
Choices ChoicesAt(const CompactState& moment, const CompactDeal& deal);

// Which of the clicks that change something keep the game winnable.
struct WinningClicks {
    bool stock = false;
    bool waste = false;

    bool Any() const { return stock || waste; }
};

class MomentDecider {
public:
    void SetDeal(const StockTable& stock);
    // The moment must be one the game goes on from: not lost.
    bool Winnable(const CompactState& moment);
    WinningClicks ClicksThatWin(const CompactState& moment);

private:
    Decider decider_;
    StockTable stock_;
    CompactDeal deal_;
};

}  // namespace solitario::pista
