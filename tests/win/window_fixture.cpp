#include "window_fixture.h"

#include <algorithm>
#include <vector>

#include "draw/gdi.h"

namespace solitario::testing {

namespace {

// More than the free slots a test leaves in the table, so that the last probes come from slots
// never used before.
constexpr int GDI_PROBES = 500;
constexpr UINT_PTR GDI_SLOT_BITS = 0xFFFF;  // the low word of a GDI handle is its table slot

}  // namespace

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

int GdiHandleMark()
{
    std::vector<OwnedBrush> probes;
    probes.reserve(GDI_PROBES);
    int highest = 0;
    for (int i = 0; i < GDI_PROBES; ++i) {
        probes.emplace_back(CreateSolidBrush(BLACK));
        const auto slot = reinterpret_cast<UINT_PTR>(probes.back().Get()) & GDI_SLOT_BITS;
        highest = std::max(highest, static_cast<int>(slot));
    }
    return highest;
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
