// In-process tests on the real main window: it is created as the program creates it, and the
// tests read the surfaces' backing bitmaps or the screen.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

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

// How far up the process's GDI handle table a few hundred new objects reach, counted by the
// platform and not by the program's owner types: a raw handle the program leaks counts too.
// Wine hands freed slots out again last-freed-first, so work that frees all it made leaves the
// mark where it was, and every object it leaks pushes the mark one slot higher. Run the work once
// before the first mark, so that what the platform caches on first use is not counted.
int GdiHandleMark();

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND window = nullptr;
};

}  // namespace solitario::testing
