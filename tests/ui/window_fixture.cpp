/*
 * Helpers for tests on the main window: a surface's place in its parent's client area, a surface's
 * on-screen pixel read after a forced paint, three keyboard-focus cases with a check that the
 * focus landed, and a GDI count whose failed probe fails the test. MainWindowTest creates the
 * window for each test and destroys it afterwards.
 */
#include "window_fixture.h"

#include <vector>

#include "core/cards.h"
#include "draw/gdi.h"

namespace solitario::testing {

namespace {

constexpr int NOT_A_SURFACE_ID = 2000;

}  // namespace

RECT SurfaceRect(HWND window, std::int32_t controlId)
{
    RECT rect{};
    HWND control = GetDlgItem(window, controlId);
    GetWindowRect(control, &rect);
    // The RECT is read as its two corner POINTs, mapped from screen to client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Colour ScreenPixel(HWND window, std::int32_t controlId, int x, int y)
{
    HWND control = GetDlgItem(window, controlId);
    // Paints any pending update first, so the pixel read is not stale.
    RedrawWindow(control, nullptr, nullptr, RDW_UPDATENOW);
    WindowDc dc(control);
    return GetPixel(dc.Get(), x, y);
}

std::vector<FocusCase> FocusCases(HWND window)
{
    HWND other = GetDlgItem(window, NOT_A_SURFACE_ID);
    // Reuses the child made by an earlier call rather than adding a second one with the same id.
    if (!other) {
        other = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(NOT_A_SURFACE_ID)),
                                GetModuleHandleW(nullptr), nullptr);
    }
    HWND waste = GetDlgItem(window, ID_WASTE);
    return {{"a surface", waste, waste, true},
            {"no window", nullptr, window, false},
            {"a child that is no surface", other, other, false}};
}

::testing::AssertionResult FocusOn(HWND window, const FocusCase& where)
{
    SetFocus(where.focus);
    // SetFocus can fail, for example on a window that cannot take the focus.
    if (GetFocus() != where.focus) return ::testing::AssertionFailure() << "the focus went elsewhere";
    if ((SurfaceOf(GetFocus()) != nullptr) != where.onSurface) {
        return ::testing::AssertionFailure()
               << (where.onSurface ? "no surface has the focus" : "a surface has the focus");
    }
    if (GetActiveWindow() != window) return ::testing::AssertionFailure() << "the main window is not active";
    return ::testing::AssertionSuccess();
}

int GdiObjectsHeld()
{
    const int held = GdiObjectsByProbe();
    if (held == GDI_PROBE_FAILED) ADD_FAILURE() << "the GDI probe never reached its slot";
    return held;
}

void MainWindowTest::SetUp()
{
    window = CreateMainWindow(nullptr);
    ASSERT_NE(window, nullptr);
}

void MainWindowTest::TearDown()
{
    // A test may already have destroyed the window, for example by closing it.
    if (IsWindow(window)) DestroyWindow(window);
    PumpPending();
}

}  // namespace solitario::testing
