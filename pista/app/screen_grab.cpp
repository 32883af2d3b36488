/*
 * Copies what the screen shows of a window's client area into a Picture. It first checks that the
 * window is visible, not minimised, and lies wholly inside the virtual screen. It then copies the
 * area a band of at most 96 rows at a time into one 32-bit DIB section, turning each pixel from
 * blue, green, red order into the picture's Rgb.
 */
#include "pista/app/screen_grab.h"

#include "draw/gdi.h"

namespace solitario::pista {

namespace {

constexpr int BITS_PER_PIXEL = 32;
constexpr int BYTES_PER_PIXEL = 4;
constexpr int BAND_ROWS = 96;

}  // namespace

Picture GrabClient(HWND window, std::wstring& why)
{
    if (!IsWindow(window) || !IsWindowVisible(window)) {
        why = L"el juego no est\u00E1 en pantalla";
        return {};
    }
    if (IsIconic(window)) {
        why = L"el juego est\u00E1 minimizado";
        return {};
    }
    RECT client{};
    if (!GetClientRect(window, &client)) {
        why = L"el juego ya no est\u00E1";
        return {};
    }
    // The client area's top left corner in screen coordinates, which is where BitBlt reads from
    // the screen's device context.
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    const int width = client.right, height = client.bottom;
    // The virtual screen spans every monitor and may start at negative coordinates, so a window on
    // a monitor left of the primary one still passes.
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    if (width <= 0 || height <= 0 || corner.x < screen.left || corner.y < screen.top ||
        corner.x + width > screen.right || corner.y + height > screen.bottom) {
        why = L"la mesa del juego queda fuera de la pantalla";
        return {};
    }

    // Copied a band of rows at a time into one small bitmap: the whole area at once would hold
    // it three times over for a moment (the system's copy of the screen, the bitmap and the
    // picture), some megabytes at every look.
    const int bandRows = height < BAND_ROWS ? height : BAND_ROWS;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 of `bits` the band's top row, the same order as
    // picture.Row(top).
    info.bmiHeader.biHeight = -bandRows;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = BITS_PER_PIXEL;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const WindowDc screenDc(nullptr);
    const OwnedBitmap bitmap(CreateDIBSection(screenDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc copy(CreateCompatibleDC(screenDc.Get()));
    const SelectionGuard selection(copy.Get(), bitmap.Get());
    // Checked only after every guard is built, so each one releases whatever was created on a
    // failure.
    if (!screenDc.Get() || !bits || !selection) {
        why = L"no puedo leer la pantalla";
        return {};
    }
    Picture picture(width, height);
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    // The bands advance by bandRows, and the last is cut short: a height of 250 copies 96, 96 and
    // then 58 rows.
    for (int top = 0; top < height; top += bandRows) {
        const int rows = height - top < bandRows ? height - top : bandRows;
        if (!BitBlt(copy.Get(), 0, 0, width, rows, screenDc.Get(), corner.x, corner.y + top, SRCCOPY | CAPTUREBLT)) {
            why = L"no puedo leer la pantalla";
            return {};
        }
        // GDI may batch its drawing, so this waits for the copy into the DIB section to finish
        // before its bits are read.
        GdiFlush();
        Rgb* row = picture.Row(top);
        // At 32 bits a pixel, DIB rows need no padding, so pixel i of the band lies at 4*i. The
        // band is written as one run from Row(top), which relies on Picture's rows following one
        // another in memory.
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = pixels + BYTES_PER_PIXEL * i;
            row[i] = {p[2], p[1], p[0]};  // stored blue, green, red, unused
        }
    }
    return picture;
}

}  // namespace solitario::pista
