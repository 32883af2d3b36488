// In-process tests on the real main window: it is created as the program creates it, and the
// tests read the surfaces' backing bitmaps or the screen.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "draw/surface.h"
#include "gdi_probe.h"
#include "thread_messages.h"
#include "ui/main_window.h"

namespace solitario::testing {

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

// GdiObjectsByProbe, with a failed probe a test failure: two counts of -1 would compare equal.
int GdiObjectsHeld();

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND window = nullptr;
};

}  // namespace solitario::testing
