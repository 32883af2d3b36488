// One look at the game: its windows found, its client area read from the screen, and what that
// shows as lines, and as the record the companion's mind reads when the table was read whole.
#pragma once

#include <windows.h>

#include <optional>

#include "pista/app/advice_words.h"
#include "pista/app/game_window.h"
#include "pista/screen/table_reader.h"
#include "pista/screen_record.h"

namespace solitario::pista {

struct Sight {
    Seen seen;
    std::optional<ScreenRecord> record;  // the table read whole, with a prompt beside it or none
    HWND table = nullptr;                // the game's window looked at, if any: the one in front
    GameWindows game;                    // the games found
    double scaleX = 1, scaleY = 1;       // screen pixels per table pixel, when the table was seen
};

// `lastFront`: the game looked at last (FindGame).
Sight Look(const TableReader& reader, HWND lastFront);

}  // namespace solitario::pista
