// A player who never misses a play: clicks the waste whenever its card fits or the pass has
// ended, and the stock otherwise. Used by the replay tool and by tests that need whole games.
#pragma once

#include "core/game.h"

namespace solitario {

enum class Click { Stock, Waste };

struct ClickResult {
    bool over;
    bool won;
};

bool WasteCardPlayable(const GameState& state);
Click ChooseAutoClick(const GameState& state);

// One click with the rules in the order the window calls them: for the waste, the play and then
// the new pass when one is due.
ClickResult ApplyClick(GameState& state, GameView& view, Click click);

}  // namespace solitario
