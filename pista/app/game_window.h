// The game as its windows show it, found without a word to the game: by the windows' class and
// caption and the child ids of the game's surfaces, never by a message to its windows or by
// opening its process.
#pragma once

#include <windows.h>

namespace solitario::pista {

struct GameWindows {
    HWND table = nullptr;  // the game's main window, with its seven surfaces
    bool prompt = false;   // a box of the game's caption is up beside it
};

GameWindows FindGame();

}  // namespace solitario::pista
