#include "pista/app/click_mark.h"

#include <algorithm>
#include <cmath>

namespace solitario::pista {

namespace {

constexpr const wchar_t* MARK_CLASS = L"PistaMarcaSolitarioBrevan";
constexpr BYTE OPAQUE_ALPHA = 255;

int Scaled(int tablePixels, double scale) { return static_cast<int>(std::lround(tablePixels * scale)); }

LRESULT CALLBACK MarkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window, &paint);
            const OwnedBrush brush(CreateSolidBrush(MARK_COLOUR));
            // The window's region is the ring: filling the whole of it paints the ring alone.
            FillRect(dc, &paint.rcPaint, brush.Get());
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void AddBox(HRGN region, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    const OwnedRegion box(CreateRectRgn(left, top, right, bottom));
    if (box) CombineRgn(region, region, box.Get(), RGN_OR);
}

// A side from `from` to `to` along one axis, whole or in dashes.
template <typename AddPart>
void Side(int from, int to, int dash, bool broken, AddPart addPart)
{
    if (!broken) {
        addPart(from, to);
        return;
    }
    for (int at = from; at < to; at += 2 * dash) addPart(at, std::min(to, at + dash));
}

// The ring in the window's own pixels, `width` by `height`, `thick` pixels thick.
OwnedRegion RingRegion(int width, int height, int thickX, int thickY, int dashX, int dashY, bool broken)
{
    OwnedRegion owned(CreateRectRgn(0, 0, 0, 0));
    const HRGN ring = owned.Get();
    if (!ring) return owned;
    Side(0, width, dashX, broken, [&](int a, int b) {
        AddBox(ring, a, 0, b, thickY);
        AddBox(ring, a, height - thickY, b, height);
    });
    Side(0, height, dashY, broken, [&](int a, int b) {
        AddBox(ring, 0, a, thickX, b);
        AddBox(ring, width - thickX, a, width, b);
    });
    return owned;
}

}  // namespace

RECT MarkRectOnScreen(const MarkPlace& place)
{
    const Box ring = MarkBox(place.pile);
    return {place.clientOrigin.x + Scaled(ring.x, place.scaleX), place.clientOrigin.y + Scaled(ring.y, place.scaleY),
            place.clientOrigin.x + Scaled(ring.Right(), place.scaleX),
            place.clientOrigin.y + Scaled(ring.Bottom(), place.scaleY)};
}

ClickMark::ClickMark(HINSTANCE instance)
{
    WNDCLASSW markClass{};
    markClass.lpfnWndProc = MarkProc;
    markClass.hInstance = instance;
    markClass.lpszClassName = MARK_CLASS;
    RegisterClassW(&markClass);
    // No owner: a window owned by the game's would tie Pista's input to the game's thread.
    window_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, MARK_CLASS,
                              L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (window_) SetLayeredWindowAttributes(window_, 0, OPAQUE_ALPHA, LWA_ALPHA);
}

ClickMark::~ClickMark()
{
    if (window_) DestroyWindow(window_);
}

// Any window over the mark's place, and any of the game's own above it (its prompt, wherever it
// lies): the window system is asked, the game is not.
bool ClickMark::Covered() const
{
    DWORD gameProcess = 0;
    GetWindowThreadProcessId(place_.game, &gameProcess);
    for (HWND above = GetWindow(place_.game, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (above == window_ || !IsWindowVisible(above) || IsIconic(above)) continue;
        DWORD process = 0;
        GetWindowThreadProcessId(above, &process);
        if (process == gameProcess) return true;
        RECT frame{}, common{};
        if (GetWindowRect(above, &frame) && IntersectRect(&common, &frame, &onScreen_)) return true;
    }
    return false;
}

// Whether nothing shown lies between the mark and the game in the order of the windows.
bool ClickMark::JustAboveTheGame() const
{
    for (HWND above = GetWindow(place_.game, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (above == window_) return true;
        if (IsWindowVisible(above)) return false;
    }
    return false;
}

// Just above the game's window: below whatever lies above the game. Restacked only when it is
// not there already: each restacking is a round of messages and of work for the display.
void ClickMark::Stack()
{
    if (JustAboveTheGame()) return;
    HWND above = GetWindow(place_.game, GW_HWNDPREV);
    while (above && (above == window_ || !IsWindowVisible(above))) above = GetWindow(above, GW_HWNDPREV);
    const bool gameTopmost = (GetWindowLongW(place_.game, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (above && !gameTopmost && (GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOPMOST)) above = nullptr;
    SetWindowPos(window_, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ClickMark::Show(const MarkPlace& place, MarkLook look)
{
    if (!window_) return;
    const RECT onScreen = MarkRectOnScreen(place);
    const bool reshape = !EqualRect(&onScreen, &onScreen_) || look != look_ || place.scaleX != place_.scaleX ||
                         place.scaleY != place_.scaleY;
    place_ = place;
    onScreen_ = onScreen;
    look_ = look;
    GetWindowRect(place.game, &gameFrame_);
    if (!IsWindow(place.game) || IsIconic(place.game) || Covered()) {
        Hide();
        return;
    }
    if (reshape) {
        const int width = onScreen.right - onScreen.left, height = onScreen.bottom - onScreen.top;
        SetWindowPos(window_, nullptr, onScreen.left, onScreen.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        OwnedRegion ring = RingRegion(width, height, Scaled(MARK_THICKNESS, place.scaleX),
                                     Scaled(MARK_THICKNESS, place.scaleY), Scaled(MARK_DASH, place.scaleX),
                                     Scaled(MARK_DASH, place.scaleY), look == MarkLook::Uncertain);
        // The window owns the region once it takes it.
        if (ring && SetWindowRgn(window_, ring.Get(), TRUE)) ring.Relinquish();
    }
    Stack();
    if (!shown_) ShowWindow(window_, SW_SHOWNOACTIVATE);
    shown_ = true;
}

void ClickMark::Hide()
{
    if (window_ && shown_) ShowWindow(window_, SW_HIDE);
    shown_ = false;
}

bool ClickMark::Check()
{
    if (!shown_) return false;
    RECT frame{};
    if (!IsWindow(place_.game) || IsIconic(place_.game) || !IsWindowVisible(place_.game) ||
        !GetWindowRect(place_.game, &frame) || !EqualRect(&frame, &gameFrame_) || Covered()) {
        Hide();
        return false;
    }
    return true;
}

}  // namespace solitario::pista
