#include "draw/text.h"

#include <cstring>
#include <vector>

#include "draw/gdi.h"
#include "draw/surface.h"

namespace solitario {

namespace {

constexpr int WINDOWS_1252 = 1252;
constexpr std::size_t FACE_CAPACITY = 32;  // 31 characters and the terminator
constexpr int POINTS_PER_INCH = 72;
constexpr int LINE_CAPACITY = 256;

struct FontEntry {
    char face[FACE_CAPACITY];
    int points;
    unsigned style;
    OwnedFont font;  // made at the first selection, kept for the life of the program
};

std::vector<FontEntry>& FontList()
{
    static std::vector<FontEntry> fonts;
    return fonts;
}

// points * dpi / 72 rounded to the nearest pixel, ties to even.
int PixelHeight(int points, int dpi)
{
    const int numerator = points * dpi;
    int height = numerator / POINTS_PER_INCH;
    const int twiceRemainder = 2 * (numerator % POINTS_PER_INCH);
    if (twiceRemainder > POINTS_PER_INCH || (twiceRemainder == POINTS_PER_INCH && height % 2 != 0)) {
        ++height;
    }
    return height;
}

OwnedFont MakeFont(const FontEntry& entry, HDC dc)
{
    // Without the density the height is unknown, and a font made at height 0 would be kept for
    // the life of the program: it is made at a later selection instead.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpi <= 0) return OwnedFont{};
    const int height = PixelHeight(entry.points, dpi);
    const std::wstring face = FromWindows1252(entry.face);
    // A negative height asks for the character height, without internal leading.
    return OwnedFont(CreateFontW(-height, 0, 0, 0, (entry.style & FONT_BOLD) ? FW_BOLD : FW_NORMAL,
                                 (entry.style & FONT_ITALIC) != 0, (entry.style & FONT_UNDERLINE) != 0,
                                 FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

FontEntry& FindOrAddFont(const char* face, int points, unsigned style)
{
    char key[FACE_CAPACITY] = {};
    std::strncpy(key, face, FACE_CAPACITY - 1);
    for (FontEntry& entry : FontList()) {
        if (entry.points == points && entry.style == style && std::strcmp(entry.face, key) == 0) {
            return entry;
        }
    }
    FontEntry entry{{}, points, style, OwnedFont{}};
    std::memcpy(entry.face, key, FACE_CAPACITY);
    FontList().push_back(std::move(entry));
    return FontList().back();
}

void NextLine(DrawingSurface& surface)
{
    surface.position = {0, surface.position.y + surface.lineHeight};
}

}  // namespace

std::wstring FromWindows1252(std::string_view text)
{
    if (text.empty()) return {};
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(WINDOWS_1252, 0, text.data(), static_cast<int>(text.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}

void SelectFont(const char* face, int points, unsigned style)
{
    DrawingSurface* surface = SelectedSurface();
    if (!surface) return;
    FontEntry& entry = FindOrAddFont(face, points, style);
    if (!entry.font) entry.font = MakeFont(entry, surface->dc.Get());
    if (!entry.font) return;
    // The surface's own guard puts its first font back before the surface goes.
    SelectObject(surface->dc.Get(), entry.font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(surface->dc.Get(), &metrics);
    surface->lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
}

int FontsMade()
{
    int made = 0;
    for (const FontEntry& entry : FontList()) made += entry.font ? 1 : 0;
    return made;
}

void SetTextPosition(double x, double y)
{
    DrawingSurface* surface = SelectedSurface();
    if (!surface) return;
    surface->position = SurfacePoint(*surface, x, y);
}

void PrintText(std::string_view text)
{
    DrawingSurface* surface = SelectedSurface();
    if (!surface) return;
    if (!text.empty()) {
        wchar_t wide[LINE_CAPACITY];
        const int length = MultiByteToWideChar(
            WINDOWS_1252, 0, text.data(), static_cast<int>(std::min<std::size_t>(text.size(), LINE_CAPACITY)),
            wide, LINE_CAPACITY);
        // One line from the position to the right edge: long texts are cut, never wrapped.
        RECT line{surface->position.x, surface->position.y, surface->pixels.cx,
                  surface->position.y + surface->lineHeight};
        ExtTextOutW(surface->dc.Get(), surface->position.x, surface->position.y, ETO_CLIPPED, &line,
                    wide, static_cast<UINT>(length > 0 ? length : 0), nullptr);
        const RECT whole{0, 0, surface->pixels.cx, surface->pixels.cy};
        IntersectRect(&line, &line, &whole);
        if (!IsRectEmpty(&line)) ShowChange(*surface, line);
    }
    NextLine(*surface);
}

void PrintNumber(std::int32_t value)
{
    char text[16];
    char* at = std::end(text);
    *--at = ' ';
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    *--at = value < 0 ? '-' : ' ';
    PrintText(std::string_view(at, static_cast<std::size_t>(std::end(text) - at)));
}

}  // namespace solitario
