// Where Pista's window goes: beside the game, on the game's monitor, never over the game when
// the monitor has room for both. Portable: the Windows program asks the window system for the
// rectangles, the native tests check the choice.
#pragma once

#include "pista/screen/table_layout.h"

namespace solitario::pista {

// Pixels between the game's window and Pista's, so that the two frames read as two windows.
constexpr int PLACE_GAP = 8;

// How far Pista's window may lie from where Pista put it and still count as not moved: a window
// manager may set a window a few pixels off the place asked for, to keep its frame on the screen
// or snap it to an edge, and that is no move of the player's.
constexpr int MOVE_SLACK = 8;

// Pista's window, `width` by `height`, for the game's window `game` (both in screen pixels) on
// the monitor whose work area is `monitorWork`. The first side with room for it whole, PLACE_GAP
// from the game: right, left (both level with the game's top), below, above (both level with its
// left), each slid along the game's edge to stay in the work area. With room on no side, the
// place that covers the least of the game, in the work area. A window larger than the work area
// keeps its top left corner in it.
Box PlaceBeside(const Box& monitorWork, const Box& game, int width, int height);

// Whether Pista's window, where it is `now`, was moved away from `placed`, where Pista last put
// it: then the player wants it there, and it no longer follows the game. Ask only of a window
// not minimised. A change of size alone is no move.
bool MovedByPlayer(const Box& placed, const Box& now);

}  // namespace solitario::pista
