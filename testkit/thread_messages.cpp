/*
 * Drives this thread's message queue for tests: PumpPending dispatches whatever is queued,
 * PumpUntil repeats that until a condition holds or time runs out, and the press helpers deliver
 * mouse and key input the way a player's would arrive.
 */
#include "thread_messages.h"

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
        // Unsigned subtraction keeps the elapsed time correct when the tick count wraps.
        if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
        PumpPending();
        Sleep(1);
    }
    return true;
}

void PressAsPlayer(HWND control, UINT press)
{
    constexpr BYTE KEY_DOWN = 0x80;
    constexpr LPARAM INSIDE = MAKELPARAM(50, 50);
    BYTE keys[256];
    GetKeyboardState(keys);
    // The button is marked down in the thread's key state so that code checking the input state
    // during the press sees it held.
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
        // Keys such as Tab or Enter go to the dialog's own handling first; only messages it does
        // not take are dispatched.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace solitario::testing
