// This thread's messages handled as the program's loop would, and a player's presses and keys
// delivered to a window of this process.
#pragma once

#include <windows.h>

#include <functional>

namespace solitario::testing {

// Handles every message waiting for this thread.
void PumpPending();

// Pumps messages until `done` holds or `timeoutMs` passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Sends a press (WM_LBUTTONDOWN, or WM_LBUTTONDBLCLK for the second press of a double click) and
// its release to a control as the platform delivers a player's: the thread's input state shows
// the left button down while the press is handled.
void PressAsPlayer(HWND control, UINT press = WM_LBUTTONDOWN);

// Posts a key's press and release to `target` and delivers them as the modal loop does.
void PressKey(HWND window, HWND target, WPARAM key);

}  // namespace solitario::testing
