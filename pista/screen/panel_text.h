// The panel's values read from the table: the word that says whether the pass has been saved,
// and the four numbers. A text is read glyph by glyph against the game's font as the caller drew
// it, each glyph compared with how it would look at this place and scale.
#pragma once

#include "pista/screen/picture.h"
#include "pista/screen/table_art.h"
#include "pista/screen/table_layout.h"
#include "pista/screen/table_reader.h"

namespace solitario::pista {

// The widest number the panel writes: a score of 3,120 at most.
constexpr int MOST_DIGITS = 5;

// How far right the value written at a point may reach, from the point, in panel pixels.
constexpr int NUMBER_ROOM = 64;
constexpr int SAVED_WORD_ROOM = 40;

// `table` is the client area in table pixels (TableFromScreen), shown at (scaleX, scaleY).
Reading ReadSavedWord(const Picture& table, const TableArt& art, double scaleX, double scaleY);
Reading ReadNumber(const Picture& table, const TableArt& art, PanelPoint at, double scaleX, double scaleY);

}  // namespace solitario::pista
