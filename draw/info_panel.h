// The information panel: where the game stands, redrawn whole from the game state.
#pragma once

#include "core/game.h"

namespace solitario {

void DrawInfoPanel(const GameState& state);

}  // namespace solitario
