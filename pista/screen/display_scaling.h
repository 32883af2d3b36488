// How a table drawn at 100 % reaches the screen at another scale, and how the reader brings the
// screen back to the table's own pixels.
//
// A program that is not aware of the display's density is drawn at 96 dpi and stretched by the
// system with bilinear filtering: screen pixel X shows the table at x = (X + 0.5) / s - 0.5,
// blended from the two nearest pixels. The reader averages the screen over each table pixel's
// area, [x s, (x + 1) s): at 100 % that gives the table back exactly; at other scales, a table
// pixel comes back blended with its neighbours. Both steps are linear and act on rows and
// columns apart, so a picture's look after both is its pixels weighed by a few taps per axis.
#pragma once

#include <array>
#include <vector>

#include "pista/screen/picture.h"
#include "pista/screen/table_layout.h"

namespace solitario::pista {

// One output pixel of an axis: the weights of consecutive input pixels from `first` on.
struct Taps {
    static constexpr int MOST = 4;  // up to 200 %, a pixel's area and its blending reach four
    int first = 0;
    int count = 0;
    std::array<float, MOST> weight{};
};

// For the `count` table pixels of an axis from `first` on, the screen pixels that cover each and
// how much: `scale` screen pixels per table pixel, the screen axis `screenCount` pixels long.
std::vector<Taps> AreaTaps(int first, int count, double scale, int screenCount);

// For each pixel of a picture `count` long placed at table coordinate `origin`, how it comes back
// from the screen: the weights of the picture's own pixels, indexed from -1 (the table pixel just
// before the picture) to count (the one just after).
std::vector<Taps> DisplayTaps(int origin, int count, double scale);

// The screen picture brought back to `width` x `height` table pixels.
Picture TableFromScreen(const Picture& screen, int width, int height);
// Only `part` of it, into `table` (of the table's size): the rest of `table` is left as it is.
void TableFromScreen(const Picture& screen, Picture& table, const Box& part);

// The look of `picture`, placed at (x, y) on a table shown at (scaleX, scaleY) and brought back
// by TableFromScreen: what the reader should find there. The table around the picture is
// `surround`.
Picture DisplayedLook(const Picture& picture, Rgb surround, int x, int y, double scaleX, double scaleY);

}  // namespace solitario::pista
