// A player who never misses a play: clicks the waste whenever its card fits or the pass has
// ended, and the stock otherwise. Used by the replay tool and by tests that need whole games.
#pragma once

#include "core/game.h"

namespace solitario {

enum class Click { Stock, Waste };

// Click scripts are written one letter a click: 'S' the stock, 'W' the waste.
constexpr char STOCK_LETTER = 'S';
constexpr char WASTE_LETTER = 'W';
inline Click ClickOfLetter(char letter)
{
    return letter == STOCK_LETTER ? Click::Stock : Click::Waste;
}

struct ClickResult {
    bool over;
    bool won;
};

bool WasteCardPlayable(const GameState& state);
Click ChooseAutoClick(const GameState& state);

// One click on the rules alone: for the waste, the play and then the new pass when one is due.
// (The window also draws, and at a win asks its question, between the two.)
ClickResult ApplyClick(GameState& state, GameView& view, Click click);

}  // namespace solitario
