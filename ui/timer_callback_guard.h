// Timer messages from other programs. The platform calls the lParam of a WM_TIMER it dispatches
// as the timer's callback, and Wine 8 does the same for WM_SYSTIMER. Windows calls only callbacks
// registered with SetTimer; Wine calls whatever address the message carries, so any program that
// posts one to the game's thread or windows would have the game call that address (ExitProcess
// ends the game, Sleep hangs it). The game sets no timer with a callback, so none is its own.
#pragma once

#include "draw/gdi.h"

namespace solitario {

// While it lives, every timer message with a callback that a loop of this thread takes from the
// queue is turned into WM_NULL before it can be dispatched: in the game's own loops and in the
// platform's (a prompt, a move or size of a window, a menu), which the same hook reaches.
class TimerCallbackGuard {
public:
    TimerCallbackGuard();
    // Whether the hook could be set.
    explicit operator bool() const { return static_cast<bool>(hook_); }

private:
    OwnedHook hook_;
};

}  // namespace solitario
