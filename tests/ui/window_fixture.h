// In-process tests on the real main window: it is created as the program creates it, and the
// tests read the surfaces' backing bitmaps or the screen.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "draw/surface.h"
#include "ui/main_window.h"

namespace solitario::testing {

// Handles every message waiting for this thread.
void PumpPending();

// Pumps messages until `done` holds or `timeoutMs` passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The pixel rectangle of a surface in its parent's client area.
RECT SurfaceRect(HWND window, std::int32_t controlId);

// A surface's picture as it is on screen, read back through the window's device context.
Colour ScreenPixel(HWND window, std::int32_t controlId, int x, int y);

// Where the keyboard focus can be while the main window is active: on a surface; on no window at
// all, when keys reach the main window itself; on a child of the main window that is no surface.
struct FocusCase {
    const char* what;
    HWND focus;
    HWND keysTo;
    bool onSurface;
};
std::vector<FocusCase> FocusCases(HWND window);

// Gives `focus` the keyboard focus and checks that it took it, the main window staying active.
::testing::AssertionResult FocusOn(HWND window, const FocusCase& where);

// Sends a press (WM_LBUTTONDOWN, or WM_LBUTTONDBLCLK for the second press of a double click) and
// its release to a control as the platform delivers a player's: the thread's input state shows
// the left button down while the press is handled.
void PressAsPlayer(HWND control, UINT press = WM_LBUTTONDOWN);

// Posts a key's press and release to `target` and delivers them as the modal loop does.
void PressKey(HWND window, HWND target, WPARAM key);

// How many GDI objects the process holds, counted by the platform and not by the program's owner
// types: a raw handle that the program leaks counts too. Wine hands freed slots of its handle
// table out again last-freed-first: probe brushes are made until one lands on a fixed slot high
// above anything the tests reach, and every slot below it that no probe got is held by some
// object. Freeing that brush first puts it at the bottom of the free list, so that the next count
// too takes every free slot before it. Run the work once before the first count, so that what the
// platform caches on first use is not counted.
int GdiObjectsHeld();

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND window = nullptr;
};

}  // namespace solitario::testing
