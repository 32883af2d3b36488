/*
 * Sets a WH_GETMESSAGE hook on the current thread for the guard's lifetime; the hook rewrites
 * every WM_TIMER or system-timer message that carries a callback address into WM_NULL, then passes
 * it along the hook chain.
 */
#include "ui/timer_callback_guard.h"

#include <windows.h>

namespace solitario {

namespace {

constexpr UINT WM_SYSTIMER_MESSAGE = 0x0118;  // the platform's own timers: caret, mouse tracking

LRESULT CALLBACK DropTimerCallbacks(int code, WPARAM removal, LPARAM lParam)
{
    if (code == HC_ACTION) {
        auto* message = reinterpret_cast<MSG*>(lParam);
        // The removal flag is not checked, so a message that is only peeked is rewritten too.
        if ((message->message == WM_TIMER || message->message == WM_SYSTIMER_MESSAGE) && message->lParam != 0) {
            message->message = WM_NULL;
            message->lParam = 0;
        }
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

TimerCallbackGuard::TimerCallbackGuard()
    : hook_(SetWindowsHookExW(WH_GETMESSAGE, DropTimerCallbacks, nullptr, GetCurrentThreadId()))
{
}

}  // namespace solitario
