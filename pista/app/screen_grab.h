// What the screen shows of a window's client area: one copy from the screen's own device
// context, so that whatever lies over the window is in the picture as the player sees it.
#pragma once

#include <windows.h>

#include <string>

#include "pista/screen/picture.h"

namespace solitario::pista {

// Empty, with `why` in the player's words, when the window shows nothing of its client area:
// minimised, hidden, or partly off the screen.
Picture GrabClient(HWND window, std::wstring& why);

}  // namespace solitario::pista
