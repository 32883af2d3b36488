/*
 * Paints the advice's words into a window with GDI. PaintWords makes three fonts whose 96-dpi
 * pixel sizes are scaled to the window's DPI. It then stacks the headline, the joined sentences
 * and the joined details as word-wrapped blocks, each starting a gap below the bottom of the one
 * before. The headline takes the colour of its counsel. DpiOf asks the window for its DPI when the
 * platform offers that call, else the screen, else assumes 96.
 */
#include "pista/app/advice_view.h"

#include "draw/gdi.h"

namespace solitario::pista {

namespace {

constexpr COLORREF STOCK_COLOUR = RGB(0, 64, 192);
constexpr COLORREF WASTE_COLOUR = RGB(192, 88, 0);
constexpr COLORREF NO_WIN_COLOUR = RGB(192, 0, 0);
constexpr COLORREF DETAIL_COLOUR = RGB(96, 96, 96);
constexpr int LINE_GAP = 6;
constexpr const wchar_t* FACE = L"Arial";

// Draws the text wrapped to the area's width from `top` on; returns the bottom of it.
int Block(HDC dc, const RECT& area, int top, const std::wstring& text, const OwnedFont& font, COLORREF colour)
{
    // Empty text takes no room: the next block starts where this one would have.
    if (text.empty()) return top;
    const SelectionGuard selection(dc, font.Get());
    SetTextColor(dc, colour);
    RECT box{area.left, top, area.right, area.bottom};
    // DT_CALCRECT only measures: it sets the box's bottom to the wrapped text's height and may
    // narrow its right edge. Resetting the right edge before drawing keeps the wrap width the same
    // as when measuring.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_CALCRECT);
    box.right = area.right;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_WORDBREAK);
    return box.bottom;
}

std::wstring Joined(const std::vector<std::wstring>& parts)
{
    std::wstring text;
    for (const std::wstring& part : parts) text += (text.empty() ? L"" : L"\n") + part;
    return text;
}

}  // namespace

// MulDiv rounds rather than truncates: 22 pixels at 144 dpi give 33.
int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, VIEW_DPI); }

OwnedFont ViewFont(int height, int weight)
{
    // A negative height asks GDI for the character height, not the cell height, so `height` is the
    // letters' size.
    return OwnedFont(CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, FACE));
}

int DpiOf(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up at run time, and only once, so the program still loads where user32 has no
    // GetDpiForWindow; the pointer is then null.
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && window) {
        const UINT dpi = getDpi(window);
        // A zero DPI (the call failed for this window) falls through to the screen's DPI.
        if (dpi) return static_cast<int>(dpi);
    }
    const WindowDc screen(nullptr);
    return screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : VIEW_DPI;
}

COLORREF CounselColour(Counsel counsel)
{
    switch (counsel) {
        case Counsel::Stock: return STOCK_COLOUR;
        case Counsel::Waste: return WASTE_COLOUR;
        case Counsel::NoWin: return NO_WIN_COLOUR;
        case Counsel::None: break;
    }
    // Counsel::None, and any value the switch does not name, use the system's text colour.
    return GetSysColor(COLOR_WINDOWTEXT);
}

int PaintWords(HDC dc, RECT area, const Words& words, int dpi)
{
    SetBkMode(dc, TRANSPARENT);
    const int gap = Scaled(LINE_GAP, dpi);
    const OwnedFont headline = ViewFont(Scaled(HEADLINE_HEIGHT, dpi), FW_BOLD);
    const OwnedFont sentence = ViewFont(Scaled(SENTENCE_HEIGHT, dpi), FW_NORMAL);
    const OwnedFont detail = ViewFont(Scaled(DETAIL_HEIGHT, dpi), FW_NORMAL);
    int top = area.top;
    // The searching text shows only when there is neither a headline nor a sentence, as for an
    // Idle mind.
    const std::wstring title = words.headline.empty() && words.sentences.empty() ? L"Buscando el juego\u2026"
                                                                                 : words.headline;
    top = Block(dc, area, top, title, headline, CounselColour(words.counsel));
    if (!words.sentences.empty()) top = Block(dc, area, top + gap, Joined(words.sentences), sentence,
                                              GetSysColor(COLOR_WINDOWTEXT));
    if (!words.details.empty()) top = Block(dc, area, top + gap, Joined(words.details), detail, DETAIL_COLOUR);
    return top;
}

}  // namespace solitario::pista
