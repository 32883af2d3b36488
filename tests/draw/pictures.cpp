/*
 * Turns device contexts, drawing surfaces, loaded images and bitmap resources into Picture grids
 * of COLORREF values, and checks them as gtest assertions. DcPicture is the shared reader:
 * SurfacePicture, ImagePicture and Canvas::Read each hand it a DC and a size. ResourcePicture
 * decodes the resource's DIB bytes itself instead. BlackOnWhiteScaled rebuilds a stretch result
 * from the per-axis mappings that AxisSources returns. Canvas, ReferenceFont, ReferenceText and
 * TextCell draw and measure Arial reference text to compare against.
 */
#include "pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace solitario::testing {

namespace {

// Windows-1252 to UTF-16, done here rather than with the program's own conversion.
std::wstring Wide(const std::string& text)
{
    // Windows-1252 is single-byte, so each input byte yields one UTF-16 unit and text.size() is
    // enough room. The resize then trims to the length the conversion reports, and a reported 0
    // leaves the string empty.
    std::wstring wide(text.size(), L'\0');
    const int length = text.empty() ? 0
                                    : MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()),
                                                          wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

}  // namespace

Picture DcPicture(HDC dc, int width, int height)
{
    Picture picture(width, height, 0);
    for (int y = 0; y < height; ++y) {
        // GetPixel reads one pixel per call. It is slow, but it yields exactly what the DC holds
        // as COLORREF, so results compare directly with colours written that way.
        for (int x = 0; x < width; ++x) picture.At(x, y) = GetPixel(dc, x, y);
    }
    return picture;
}

Picture SurfacePicture(std::int32_t controlId)
{
    const DrawingSurface* surface = SurfaceWithId(controlId);
    // An unknown id gives a 0 x 0 picture, which SamePicture then reports as a size mismatch.
    if (!surface) return {};
    return DcPicture(surface->dc.Get(), surface->pixels.cx, surface->pixels.cy);
}

Picture ImagePicture(const BitmapImage& image)
{
    if (!image) return {};
    return DcPicture(image.dc.Get(), image.width, image.height);
}

Picture ResourcePicture(CardCode code)
{
    const HMODULE module = GetModuleHandleW(nullptr);
    // The card code is used as an integer resource id of bitmap type; a missing resource gives an
    // empty picture.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(code), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (!found) return {};
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
    if (!bytes) return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    // Only uncompressed 24- and 32-bit data is decoded; any other format returns an empty picture
    // rather than being misread.
    if (header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32)) return {};
    const int width = header.biWidth;
    // A positive biHeight stores rows bottom-up; a negative one stores them top-down. Either way
    // its magnitude is the height.
    const bool bottomUp = header.biHeight > 0;
    const int height = bottomUp ? header.biHeight : -header.biHeight;
    const int bytesPerPixel = header.biBitCount / 8;
    // Each stored row is padded to a multiple of 4 bytes. For example, 71 pixels at 24 bits gives
    // (1704 + 31) / 32 * 4 = 216 bytes, not 213.
    const int stride = (width * header.biBitCount + 31) / 32 * 4;
    // Pixel data starts after the header's biSize bytes plus a colour table of biClrUsed entries.
    const unsigned char* bits = bytes + header.biSize + header.biClrUsed * sizeof(RGBQUAD);

    Picture picture(width, height, 0);
    for (int y = 0; y < height; ++y) {
        // For bottom-up data, picture row y reads stored row height - 1 - y, so row 0 is always
        // the top.
        const unsigned char* row = bits + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * stride;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + x * bytesPerPixel;  // blue, green, red
            // The stored byte order is reversed into COLORREF order. For 32-bit data the fourth
            // byte is ignored.
            picture.At(x, y) = RGB_COLOUR(p[2], p[1], p[0]);
        }
    }
    return picture;
}

namespace {

// For each destination index along one axis, the source indices that fall in it.
std::vector<std::vector<int>> AxisSources(int sourceLength, int destinationLength)
{
    // Every destination index gets a list up front. If either length is zero, the lists stay
    // empty.
    std::vector<std::vector<int>> sources(static_cast<std::size_t>(destinationLength));
    if (sourceLength <= 0 || destinationLength <= 0) return sources;
    // The pixel holding the point (2 * index + 1) / 2 of the other axis, scaled by to / from:
    // the smallest whole number d with 2 * from * (d + 1) >= (2 * index + 1) * to.
    const auto holding = [](long long index, long long from, long long to) {
        // This is a ceiling division. Shrinking 5 to 3 maps sources 0, 1 to 0, source 2 to 1, and
        // sources 3, 4 to 2. Shrinking 3 to 2, source 1's centre lands on the border at 1.0 and
        // gives (6 + 5) / 6 - 1 = 0, the earlier pixel.
        return static_cast<int>(((2 * index + 1) * to + 2 * from - 1) / (2 * from) - 1);
    };
    // When shrinking, every source index lands in exactly one destination. When stretching, every
    // destination picks exactly one source. Equal lengths reduce to the identity.
    if (sourceLength >= destinationLength) {
        for (int s = 0; s < sourceLength; ++s) {
            sources[static_cast<std::size_t>(holding(s, sourceLength, destinationLength))].push_back(s);
        }
    } else {
        for (int d = 0; d < destinationLength; ++d) {
            sources[static_cast<std::size_t>(d)].push_back(holding(d, destinationLength, sourceLength));
        }
    }
    return sources;
}

}  // namespace

Picture BlackOnWhiteScaled(const Picture& source, int width, int height)
{
    // The AND starts with every bit set, so source pixels can only clear bits. A destination with
    // no sources stays white.
    constexpr Colour ALL_BITS = 0xFFFFFFu;
    const auto columns = AxisSources(source.width, width);
    const auto rows = AxisSources(source.height, height);
    Picture scaled(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Colour merged = ALL_BITS;
            for (int sy : rows[static_cast<std::size_t>(y)]) {
                for (int sx : columns[static_cast<std::size_t>(x)]) merged &= source.At(sx, sy);
            }
            scaled.At(x, y) = merged;
        }
    }
    return scaled;
}

std::string ColourText(Colour colour)
{
    char text[32];
    // COLORREF keeps red in the low byte, then green, then blue, so this prints (r, g, b).
    std::snprintf(text, sizeof text, "(%u, %u, %u)", colour & 0xFFu, colour >> 8 & 0xFFu,
                  colour >> 16 & 0xFFu);
    return text;
}

::testing::AssertionResult SameArea(const Picture& actual, int x, int y, const Picture& expected,
                                    int ex, int ey, int width, int height)
{
    long differing = 0;
    std::string first;
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            const bool inActual = actual.Contains(x + dx, y + dy);
            const bool inExpected = expected.Contains(ex + dx, ey + dy);
            // The first offset outside either picture ends the check at once, so a misplaced area
            // is reported as such rather than as a count of differences.
            if (!inActual || !inExpected) {
                return ::testing::AssertionFailure()
                       << "the compared area leaves the picture at offset (" << dx << ", " << dy << ")";
            }
            const Colour a = actual.At(x + dx, y + dy);
            const Colour e = expected.At(ex + dx, ey + dy);
            // All differing pixels are counted, but only the first one's text is kept.
            if (a != e && differing++ == 0) {
                first = "pixel (" + std::to_string(x + dx) + ", " + std::to_string(y + dy) + ") is " +
                        ColourText(a) + ", expected " + ColourText(e);
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ; first: " << first;
}

::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected)
{
    // This size check is needed because SameArea over actual's size alone would pass a larger
    // expected picture that matches in its top-left corner.
    if (actual.width != expected.width || actual.height != expected.height) {
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height
                                             << ", expected " << expected.width << " x " << expected.height;
    }
    return SameArea(actual, 0, 0, expected, 0, 0, actual.width, actual.height);
}

::testing::AssertionResult AllOf(const Picture& actual, RECT area, Colour colour)
{
    long differing = 0;
    std::string first;
    // An empty or inverted rectangle loops zero times and succeeds.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!actual.Contains(x, y)) {
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the picture";
            }
            if (actual.At(x, y) != colour && differing++ == 0) {
                first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                        ColourText(actual.At(x, y));
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels are not " << ColourText(colour)
                                         << "; first: " << first;
}

RECT InkBox(const Picture& picture, RECT area, Colour background)
{
    // The box starts inverted, so the first ink pixel sets all four edges through min and max.
    // Pixels outside the picture are skipped, not failed.
    RECT box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!picture.Contains(x, y) || picture.At(x, y) == background) continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    // If no ink is found, left stays at or beyond right, and an empty RECT is returned.
    if (box.left >= box.right) return RECT{};
    return box;
}

Canvas::Canvas(int width, int height, Colour fill) : width_(width), height_(height)
{
    {
        // A bitmap made compatible with the screen DC takes the screen's colour format, where one
        // made from the new memory DC would be monochrome. The block releases the screen DC once
        // both exist.
        const WindowDc screen(nullptr);
        dc_ = MemoryDc(CreateCompatibleDC(screen.Get()));
        bitmap_ = OwnedBitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    }
    // Members are destroyed in reverse order, so this selection is undone before dc_ and then
    // bitmap_ are freed.
    selection_ = SelectionGuard(dc_.Get(), bitmap_.Get());
    const RECT whole{0, 0, width, height};
    const OwnedBrush brush(CreateSolidBrush(fill));
    FillRect(dc_.Get(), &whole, brush.Get());
}

// A negative height asks for the character height in pixels rather than the cell height. A width
// of 0 keeps the default aspect.
ReferenceFont::ReferenceFont(FontLook look)
    : font_(CreateFontW(-look.pixelHeight, 0, 0, 0, look.bold ? FW_BOLD : FW_NORMAL, look.italic,
                        look.underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial"))
{
}

void ReferenceText(Canvas& canvas, const ReferenceFont& font, int x, int y, const std::string& text,
                   Colour foreground, Colour background)
{
    const std::wstring wide = Wide(text);
    // The font stays selected only for this call; the guard restores the previous one on return.
    const SelectionGuard selection(canvas.Dc(), font.Get());
    SetTextColor(canvas.Dc(), foreground);
    SetBkColor(canvas.Dc(), background);
    // OPAQUE fills the text cell with the background colour, which produces the band.
    SetBkMode(canvas.Dc(), OPAQUE);
    TextOutW(canvas.Dc(), x, y, wide.c_str(), static_cast<int>(wide.size()));
}

SIZE TextCell(const ReferenceFont& font, const std::string& text)
{
    const std::wstring wide = Wide(text);
    MemoryDc dc;
    {
        const WindowDc screen(nullptr);
        // A throwaway memory DC with nothing drawn, used only so the font can be selected and
        // measured.
        dc = MemoryDc(CreateCompatibleDC(screen.Get()));
    }
    const SelectionGuard selection(dc.Get(), font.Get());
    SIZE size{};
    GetTextExtentPoint32W(dc.Get(), wide.c_str(), static_cast<int>(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    // The height comes from the font metrics, so even empty text gets ascent plus descent.
    size.cy = metrics.tmAscent + metrics.tmDescent;
    return size;
}

}  // namespace solitario::testing
