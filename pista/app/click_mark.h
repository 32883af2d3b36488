// The mark on the game's table: a ring around the pile to click, drawn by a window of Pista's own
// that lies over the game's. The game is never touched: the window takes no activation and no
// clicks (layered and transparent to the mouse), and its region is the ring alone, so that where
// the mouse style is not honoured a click on the pile itself still reaches the game's window.
//
// It sits just above the game's window in the order of the windows on the screen, and it is
// hidden whenever any other window lies over its place, so that it never shows over a window the
// player put above the game.
#pragma once

#include <windows.h>

#include "draw/gdi.h"
#include "pista/screen/table_layout.h"

namespace solitario::pista {

// What the mark says: the one click that the deal found calls for, or the likeliest click while
// several deals fit.
enum class MarkLook { Certain, Uncertain };

// Where the mark goes: the game's window, the pile's box on the table, where the table's client
// area begins on the screen and the display's scale over it.
struct MarkPlace {
    HWND game = nullptr;
    Box pile;
    POINT clientOrigin{};
    double scaleX = 1;
    double scaleY = 1;
};

// The mark's colours: solid when the deal is known, broken when it is a likeliness.
constexpr COLORREF MARK_COLOUR = RGB(255, 214, 0);
// Each side of the uncertain ring is drawn in dashes this long with gaps as long, in table pixels.
constexpr int MARK_DASH = 10;

// The ring's box on the screen for a place.
RECT MarkRectOnScreen(const MarkPlace& place);

class ClickMark {
public:
    explicit ClickMark(HINSTANCE instance);
    ClickMark(const ClickMark&) = delete;
    ClickMark& operator=(const ClickMark&) = delete;
    ~ClickMark();

    // Shown at the place with the look, or hidden when another window lies over it.
    void Show(const MarkPlace& place, MarkLook look);
    void Hide();
    // Hidden when the game's window is gone, minimised or no longer where the mark was put, a
    // prompt of the game's is up, or another window lies over the mark's place. Asks the window
    // system only. Returns whether it is still shown.
    bool Check();
    bool Shown() const { return shown_; }
    HWND Window() const { return window_; }

private:
    void Stack();
    bool Covered() const;
    bool JustAboveTheGame() const;

    HWND window_ = nullptr;
    MarkPlace place_;
    RECT gameFrame_{};
    RECT onScreen_{};
    MarkLook look_ = MarkLook::Certain;
    bool shown_ = false;
};

}  // namespace solitario::pista
