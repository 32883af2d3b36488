// The play controller: turns the main window's events into rule operations, redraws and prompts.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/game.h"

namespace solitario {

std::int32_t MainDialogCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RestartGame();

// The one game, for tests and benchmarks to read; the controller alone changes it.
const GameState& CurrentGame();

}  // namespace solitario
