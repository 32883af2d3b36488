// The mouse buttons of the whole desktop, told to Pista's window as they go down and up: the game
// acts on a press, and the table is worth reading at once after one. A low-level mouse hook, on a
// thread that does nothing else: the system holds every mouse event of the desktop until the
// hook answers (and drops a hook that answers too late), so it must never wait for a look at the
// screen.
#pragma once

#include <windows.h>

namespace solitario::pista {

class ButtonWatch {
public:
    // Posts `message` to `target`, its lParam the pointer's place on the screen (MAKELPARAM).
    ButtonWatch(HWND target, UINT message);
    ~ButtonWatch();
    ButtonWatch(const ButtonWatch&) = delete;
    ButtonWatch& operator=(const ButtonWatch&) = delete;

    // Whether the hook is in place: without it, the button must be polled.
    explicit operator bool() const { return hooked_; }

private:
    static DWORD WINAPI Run(void* self);

    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HANDLE ready_ = nullptr;
    bool hooked_ = false;
};

}  // namespace solitario::pista
