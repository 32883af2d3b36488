// The game as its windows show it, found without a word to the game: by the windows' class and
// caption and the child ids of the game's surfaces, never by a message to its windows or by
// opening its process.
#pragma once

#include <windows.h>

#include <vector>

namespace solitario::pista {

// The process a window belongs to.
DWORD ProcessOf(HWND window);

// What a prompt of the game's says, read from the text its window keeps.
enum class PromptText : unsigned char { None, Won, Lost, Other };

struct GameWindows {
    HWND table = nullptr;      // the game in front: the main window, with its seven surfaces
    bool prompt = false;       // a box of its caption is up beside it
    PromptText promptText = PromptText::None;
    std::vector<HWND> all;     // every game's main window, the one in front first
};

// The games there are. The one in front is the game the player works in: `chosen` (the one the
// player last clicked in or brought forward) while it is there and not minimised; else the one in
// the foreground (its main window or its prompt); else the highest in the order of the windows on
// the screen that is not minimised, or the highest of all when every one is.
GameWindows FindGame(HWND chosen = nullptr);

}  // namespace solitario::pista
