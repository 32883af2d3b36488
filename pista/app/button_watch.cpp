#include "pista/app/button_watch.h"

#include <atomic>

namespace solitario::pista {

namespace {

// The hook's callback has no context of its own: one watch per program.
std::atomic<HWND> buttonTarget{nullptr};
std::atomic<UINT> buttonMessage{0};
constexpr DWORD HOOK_SET_WAIT_MS = 5000;

bool IsButtonEvent(WPARAM message)
{
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONUP;
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM event)
{
    const HWND target = buttonTarget;
    if (code == HC_ACTION && IsButtonEvent(message) && target) {
        const POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(event)->pt;
        PostMessageW(target, buttonMessage, 0, MAKELPARAM(at.x, at.y));
    }
    return CallNextHookEx(nullptr, code, message, event);
}

}  // namespace

ButtonWatch::ButtonWatch(HWND target, UINT message)
{
    buttonTarget = target;
    buttonMessage = message;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready_) return;
    thread_ = CreateThread(nullptr, 0, &ButtonWatch::Run, this, 0, &threadId_);
    if (thread_) WaitForSingleObject(ready_, HOOK_SET_WAIT_MS);
}

ButtonWatch::~ButtonWatch()
{
    buttonTarget = nullptr;
    if (thread_) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (ready_) CloseHandle(ready_);
}

DWORD WINAPI ButtonWatch::Run(void* self)
{
    auto* watch = static_cast<ButtonWatch*>(self);
    MSG message;
    // The thread's queue made before the hook is told ready, so that WM_QUIT cannot be lost.
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    const HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, GetModuleHandleW(nullptr), 0);
    watch->hooked_ = hook != nullptr;
    SetEvent(watch->ready_);
    if (!hook) return 0;
    // The hook is called from this loop: it does nothing else.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    UnhookWindowsHookEx(hook);
    return 0;
}

}  // namespace solitario::pista
