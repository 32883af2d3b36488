// Pictures as plain pixel arrays: what the screen shows of the game, and the game's own pictures
// to compare it with. No window system: the Windows program fills them from the screen and from
// the game's resources, the tests from files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace solitario::pista {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
    friend bool operator!=(Rgb a, Rgb b) { return !(a == b); }
};

// Row by row from the top, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Picture() = default;
    Picture(int w, int h, Rgb fill = {})
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb At(int x, int y) const { return pixels[Index(x, y)]; }
    Rgb& At(int x, int y) { return pixels[Index(x, y)]; }
    const Rgb* Row(int y) const { return &pixels[Index(0, y)]; }
    Rgb* Row(int y) { return &pixels[Index(0, y)]; }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// The rectangle (x, y, width, height) of `source`; the parts outside it come out black.
Picture Crop(const Picture& source, int x, int y, int width, int height);
// Copies `source` onto `target` with its top-left pixel at (x, y), cut at the target's edges.
void Paste(Picture& target, const Picture& source, int x, int y);

// A packed device-independent bitmap as the game's card resources hold it: a 40-byte
// BITMAPINFOHEADER, then uncompressed 24-bit rows, bottom row first unless the height is
// negative, each padded to four bytes. Empty for anything else.
Picture PictureFromPackedDib(std::string_view bytes);

}  // namespace solitario::pista
