// The game's pictures as the reader compares with them, made on this machine the way the game
// makes them: the cards from this program's own copy of the game's card art (the same build of
// the pictures, under the same resource ids), the panel's small pictures scaled by the platform
// as the game scales them, and the empty piles, the stock, the panel and its texts drawn with the
// same platform calls, fonts and places as the game's. On the same system they come out as the
// game's pixels, whatever font smoothing the system does.
#pragma once

#include <windows.h>

#include "pista/screen/table_art.h"

namespace solitario::pista {

// False when a picture cannot be made: no reader is to be built from an art half made.
bool MakeGameArt(HINSTANCE instance, TableArt& art);

}  // namespace solitario::pista
