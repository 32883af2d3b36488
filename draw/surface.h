// Drawing surfaces: child controls of the main window that keep their picture in a backing
// bitmap, repaint from it, and report clicks. All drawing goes to the selected surface, in
// surface units, and is on screen before the operation returns.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "draw/gdi.h"

namespace solitario {

// 0x00BBGGRR, the platform's COLORREF layout.
using Colour = std::uint32_t;

constexpr Colour RGB_COLOUR(int red, int green, int blue)
{
    return static_cast<Colour>(red) | static_cast<Colour>(green) << 8 |
           static_cast<Colour>(blue) << 16;
}

constexpr Colour COLOUR_DEFAULT = 0xFFFFFFFFu;
constexpr Colour TABLE_GREEN = RGB_COLOUR(0, 166, 0);
constexpr Colour PALE_YELLOW = RGB_COLOUR(255, 255, 128);
constexpr Colour BLACK = RGB_COLOUR(0, 0, 0);

// Each component clamped to 0..255.
Colour MakeColour(int red, int green, int blue);

struct DrawingSurface {
    int controlId = 0;
    SIZE units{};   // W x H dialog units
    SIZE pixels{};  // Wpx x Hpx
    double scaleX = 1.0;  // pixels per surface unit: Wpx / (W + 1)
    double scaleY = 1.0;

    // Declared in this order so that the selection is undone before the DC and the bitmap go.
    OwnedBitmap backing;
    MemoryDc dc;
    SelectionGuard backingSelection;
    SelectionGuard fontSelection;

    Colour foreground = 0;
    Colour background = 0;
    POINT position{};  // where text continues, in pixels
    int lineHeight = 0;
    HWND window = nullptr;
    WNDPROC staticProc = nullptr;
};

// Creates the static control of a surface from its rectangle in dialog units (converted with the
// parent's font), gives it its backing bitmap in the 3-D face colour, and hands it `font`.
// The surfaces' records are kept here, in the drawing layer's own memory, from their creation
// to their windows' end, and nowhere else: another program can rewrite what a window stores.
HWND CreateDrawingSurface(HWND parent, HINSTANCE instance, int controlId, int x, int y, int width,
                          int height, HFONT font);

// The surface behind a control, or null when the window is not a surface.
DrawingSurface* SurfaceOf(HWND window);
// The control with this id in the window that surfaces were last made in (the main window), if it
// is a surface.
DrawingSurface* SurfaceWithId(std::int32_t controlId);
// The selected surface, or null after a SelectSurface that found none.
DrawingSurface* SelectedSurface();

// Selects SurfaceWithId(controlId).
void SelectSurface(std::int32_t controlId);
void SetColours(Colour foreground, Colour background);
void ClearSurface();
void DrawRoundedBox(double x1, double y1, double x2, double y2, int cornerPercent, Colour outline,
                    Colour fill);

// A picture made by LoadCardBitmap, ready to be copied from. Empty when nothing could be loaded.
struct BitmapImage {
    int width = 0;
    int height = 0;
    OwnedBitmap bitmap;
    MemoryDc dc;
    SelectionGuard selection;

    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// A width or height of 0 asks for the picture's natural size.
BitmapImage LoadCardBitmap(std::string_view name, int width, int height);
void CopyBitmap(const BitmapImage& image, double x = 0, double y = 0);
void ReleaseBitmap(BitmapImage& image);

// Surface units to pixels, ties to even.
POINT SurfacePoint(const DrawingSurface& surface, double x, double y);
// Shows a changed pixel rectangle of the surface at once.
void ShowChange(const DrawingSurface& surface, const RECT& changed);

// Whether `control` is a surface handling a player's press right now: the click notifications
// that its static class sends then are the only commands that are a player's clicks.
bool ReportsAPlayersPress(HWND control);

// The default painting of a surface from its backing bitmap; false when `item` is no surface.
bool PaintSurface(const DRAWITEMSTRUCT& item);

// Reads one pixel of a surface's backing bitmap (CLR_INVALID when there is none).
Colour SurfacePixel(std::int32_t controlId, int x, int y);

}  // namespace solitario
