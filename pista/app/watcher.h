// One look at the game: its windows found, its client area read from the screen, and what Pista
// says about it, as "key value" lines for scripts and as sentences for the player.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "pista/screen/table_reader.h"

namespace solitario::pista {

struct Sight {
    std::vector<std::string> lines;
    std::vector<std::wstring> sentences;
};

Sight Look(const TableReader& reader);

}  // namespace solitario::pista
