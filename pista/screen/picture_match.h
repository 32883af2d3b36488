// Measures of how far a part of the table is from one of the game's pictures. Pictures are
// compared block by block: the display's filtering moves light across a pixel or two, so a
// block's mean barely changes, while another picture, or something laid over this one, changes
// whole blocks.
#pragma once

#include <array>
#include <vector>

#include "pista/screen/picture.h"
#include "pista/screen/table_layout.h"

namespace solitario::pista {

struct BlockMeans {
    int size = 0;  // the side of a block in pixels; the last row and column of blocks may be cut
    int columns = 0;
    int rows = 0;
    std::vector<std::array<float, 3>> means;  // red, green, blue; row by row
};

// The blocks of `area` of `picture`.
BlockMeans MeasureBlocks(const Picture& picture, Box area, int size);

struct BlockDifference {
    float worst = 0;  // the largest difference of a block, in levels of its most changed channel
    float mean = 0;   // the mean of that difference over the blocks
    int worstColumn = 0;
    int worstRow = 0;
};

// Both measured over areas of the same size with the same blocks.
BlockDifference CompareBlocks(const BlockMeans& seen, const BlockMeans& expected);

// The mean, over the pixels of `area` of `seen`, of the most changed channel against `expected`
// (the same size as the area).
float MeanPixelDifference(const Picture& seen, Box area, const Picture& expected);

// The largest difference of a single channel from `colour` over `area`.
int LargestDifferenceFrom(const Picture& seen, Box area, Rgb colour);

}  // namespace solitario::pista
