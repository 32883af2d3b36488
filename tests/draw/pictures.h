// Pictures read back pixel by pixel from surfaces, images and the card resources, and the
// comparisons the drawing tests make between them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/cards.h"
#include "draw/gdi.h"
#include "draw/surface.h"

namespace solitario::testing {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row by row, COLORREF layout

    Picture() = default;
    Picture(int w, int h, Colour fill) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    Colour& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Every pixel of a surface's backing bitmap; empty when the id names no surface.
Picture SurfacePicture(std::int32_t controlId);
// Every pixel of a loaded image.
Picture ImagePicture(const BitmapImage& image);
// The card picture as the executable stores it, decoded from the resource's own bytes.
Picture ResourcePicture(CardCode code);
// Any device context's pixels over width x height.
Picture DcPicture(HDC dc, int width, int height);

// `actual` over the rectangle (x, y, width, height) against `expected` at (ex, ey); on failure
// says how many pixels differ and where the first one is.
::testing::AssertionResult SameArea(const Picture& actual, int x, int y, const Picture& expected,
                                    int ex, int ey, int width, int height);
::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected);
// Every pixel of the rectangle has the colour.
::testing::AssertionResult AllOf(const Picture& actual, RECT area, Colour colour);

// The smallest rectangle holding every pixel of `area` that is not `background`; empty when none.
RECT InkBox(const Picture& picture, RECT area, Colour background);

std::string ColourText(Colour colour);

// `source` brought to width x height the way a BLACKONWHITE stretch does it, worked out here pixel by
// pixel rather than asked of the platform. Along each axis on its own: when shrinking, each source
// pixel goes to the destination pixel its centre falls in, a centre on a border going to the earlier
// one; when stretching, each destination pixel takes the source pixel its own centre falls in. The
// source pixels that meet in one destination pixel are ANDed bit by bit: black wins.
Picture BlackOnWhiteScaled(const Picture& source, int width, int height);


// A canvas in the screen's format, as a surface's backing bitmap is, for reference drawings.
class Canvas {
public:
    Canvas(int width, int height, Colour fill);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_.Get(); }
    Picture Read() const { return DcPicture(dc_.Get(), width_, height_); }

private:
    int width_, height_;
    OwnedBitmap bitmap_;
    MemoryDc dc_;
    SelectionGuard selection_;  // the bitmap in the DC, put back before either goes
};

// A font of the given character height in pixels, made as the panel's fonts are described:
// "Arial", ANSI character set, default pitch, precisions and quality.
struct FontLook {
    int pixelHeight;
    bool bold;
    bool italic;
    bool underline;
};

class ReferenceFont {
public:
    explicit ReferenceFont(FontLook look);
    ReferenceFont(const ReferenceFont&) = delete;
    ReferenceFont& operator=(const ReferenceFont&) = delete;
    HFONT Get() const { return font_.Get(); }

private:
    OwnedFont font_;
};

// Draws `text` (Windows-1252) on the canvas with its cell's top-left corner at (x, y), on an
// opaque band of `background`.
void ReferenceText(Canvas& canvas, const ReferenceFont& font, int x, int y, const std::string& text,
                   Colour foreground, Colour background);
// The text's cell: width of the whole string and ascent plus descent.
SIZE TextCell(const ReferenceFont& font, const std::string& text);

}  // namespace solitario::testing
