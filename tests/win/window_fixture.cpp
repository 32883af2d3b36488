#include "window_fixture.h"

#include "draw/gdi.h"

namespace solitario::testing {

void PumpPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
        PumpPending();
        Sleep(1);
    }
    return true;
}

RECT SurfaceRect(HWND window, std::int32_t controlId)
{
    RECT rect{};
    HWND control = GetDlgItem(window, controlId);
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

Colour ScreenPixel(HWND window, std::int32_t controlId, int x, int y)
{
    HWND control = GetDlgItem(window, controlId);
    RedrawWindow(control, nullptr, nullptr, RDW_UPDATENOW);
    WindowDc dc(control);
    return GetPixel(dc.Get(), x, y);
}

void MainWindowTest::SetUp()
{
    window = CreateMainWindow(nullptr);
    ASSERT_NE(window, nullptr);
}

void MainWindowTest::TearDown()
{
    if (IsWindow(window)) DestroyWindow(window);
    PumpPending();
}

}  // namespace solitario::testing
