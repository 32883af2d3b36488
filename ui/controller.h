// The play controller: turns the main window's events into rule operations, redraws and prompts.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/game.h"

namespace solitario {

std::int32_t MainDialogCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RestartGame();

// The one game, read by the panel and by tests.
const GameState& CurrentGame();

}  // namespace solitario
