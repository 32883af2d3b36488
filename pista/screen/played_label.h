// The panel's label under "Ultima Carta Cogida": the card last played, written as the game
// names it (" 5 de  copas "). It is read whole: each of the 48 labels the game can write, and
// the empty line, is shown at the display's scale and compared with the screen block by block;
// a line that is none of them, or near more than one, is not read.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "pista/screen/picture.h"
#include "pista/screen/picture_match.h"
#include "pista/screen/table_art.h"
#include "pista/screen/table_layout.h"
#include "pista/screen/table_reader.h"

namespace solitario::pista {

// The label's line, from its place to a few pixels short of the panel's frame, in panel pixels:
// every label fits with room to spare, and marks anywhere on the line are seen.
constexpr int PLAYED_LABEL_FRAME_GAP = 4;
constexpr int PLAYED_LABEL_ROOM = PANEL_BOX.width - LAST_CARD_AT.x - PLAYED_LABEL_FRAME_GAP;

class PlayedLabelLooks {
public:
    // The labels of `art` as a table shown at (scaleX, scaleY) brings them back.
    PlayedLabelLooks(const TableArt& art, double scaleX, double scaleY);

    // `table` is the client area in table pixels (TableFromScreen). The value is the card code
    // the label names, 0 for an empty line.
    Reading Read(const Picture& table) const;

private:
    Box box_;
    std::vector<std::pair<BlockMeans, CardCode>> looks_;
};

}  // namespace solitario::pista
