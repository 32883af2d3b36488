// The windows of a process, seen from any process: its top-level windows and their descendants.
#pragma once

#include <windows.h>

#include <vector>

namespace solitario::testing {

// The process's top-level windows, topmost first.
std::vector<HWND> TopWindowsOf(DWORD process);

// Every window of the process: the top-level ones and all their descendants.
int WindowCountOf(DWORD process);

}  // namespace solitario::testing
