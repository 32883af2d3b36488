#include "window_fixture.h"

#include <vector>

#include "core/cards.h"
#include "draw/gdi.h"

namespace solitario::testing {

namespace {

// Well above the slots any test uses, well below the size of Wine's table (65536).
constexpr UINT_PTR GDI_PROBE_SLOT = 8192;
constexpr int NOT_A_SURFACE_ID = 2000;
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

std::vector<FocusCase> FocusCases(HWND window)
{
    HWND other = GetDlgItem(window, NOT_A_SURFACE_ID);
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
    if (GetFocus() != where.focus) return ::testing::AssertionFailure() << "the focus went elsewhere";
    if ((SurfaceOf(GetFocus()) != nullptr) != where.onSurface) {
        return ::testing::AssertionFailure()
               << (where.onSurface ? "no surface has the focus" : "a surface has the focus");
    }
    if (GetActiveWindow() != window) return ::testing::AssertionFailure() << "the main window is not active";
    return ::testing::AssertionSuccess();
}

void PressAsPlayer(HWND control, UINT press)
{
    constexpr BYTE KEY_DOWN = 0x80;
    constexpr LPARAM INSIDE = MAKELPARAM(50, 50);
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_LBUTTON] |= KEY_DOWN;
    SetKeyboardState(keys);
    SendMessageW(control, press, MK_LBUTTON, INSIDE);
    // The press may have opened and closed a prompt, which reads the input state on its own.
    GetKeyboardState(keys);
    keys[VK_LBUTTON] &= static_cast<BYTE>(~KEY_DOWN);
    SetKeyboardState(keys);
    SendMessageW(control, WM_LBUTTONUP, 0, INSIDE);
}

void PressKey(HWND window, HWND target, WPARAM key)
{
    PostMessageW(target, WM_KEYDOWN, key, 0);
    PostMessageW(target, WM_KEYUP, key, 0);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

int GdiObjectsHeld()
{
    std::vector<OwnedBrush> probes;
    UINT_PTR slot = 0;
    while (slot != GDI_PROBE_SLOT) {
        OwnedBrush probe(CreateSolidBrush(BLACK));
        if (!probe) {
            // Two counts of -1 would compare equal: say so instead of passing.
            ADD_FAILURE() << "the GDI probe never reached slot " << GDI_PROBE_SLOT;
            return -1;
        }
        slot = reinterpret_cast<UINT_PTR>(probe.Get()) & GDI_SLOT_BITS;
        probes.push_back(std::move(probe));
    }
    probes.back().Reset();
    return static_cast<int>(GDI_PROBE_SLOT + 1 - probes.size());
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
