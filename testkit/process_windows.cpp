/*
 * Finds windows by owning process id: EnumWindows walks every top-level window and KeepIfOfProcess
 * keeps those whose owner matches, reached through a TopWindows passed as the LPARAM;
 * WindowCountOf adds each one's descendants through EnumChildWindows.
 */
#include "process_windows.h"

namespace solitario::testing {

namespace {

struct TopWindows {
    DWORD process;
    std::vector<HWND> found;
};

BOOL CALLBACK KeepIfOfProcess(HWND window, LPARAM context)
{
    auto* windows = reinterpret_cast<TopWindows*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == windows->process) windows->found.push_back(window);
    return TRUE;
}

// Returns TRUE so that the enumeration goes on over every window.
BOOL CALLBACK CountDescendant(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopWindowsOf(DWORD process)
{
    TopWindows windows{process, {}};
    EnumWindows(KeepIfOfProcess, reinterpret_cast<LPARAM>(&windows));
    return windows.found;
}

int WindowCountOf(DWORD process)
{
    int count = 0;
    for (HWND top : TopWindowsOf(process)) {
        ++count;
        // Every descendant, not only the direct children.
        EnumChildWindows(top, CountDescendant, reinterpret_cast<LPARAM>(&count));
    }
    return count;
}

}  // namespace solitario::testing
