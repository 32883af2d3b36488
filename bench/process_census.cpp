// What a running game holds, counted from outside, for the soak: its GDI objects by type from the
// GDI handle table, its windows, and whether it answers a message within 5 s.
//   process_census [PID | --x-window ID]
// The process by its id, or by the X window of its main window (Wine keeps the X window of a
// window in its "__wine_x11_whole_window" property), or else the process of the first window
// captioned "Solitario Brevan". Prints one line: "pid P answers 1 windows W gdi G bitmap B ...".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi_handle_table.h"

namespace {

constexpr UINT ANSWER_TIMEOUT_MS = 5000;

struct Windows {
    DWORD process;
    int count = 0;
    HWND main = nullptr;
};

BOOL CALLBACK CountChild(HWND, LPARAM windows)
{
    ++reinterpret_cast<Windows*>(windows)->count;
    return TRUE;
}

BOOL CALLBACK CountTop(HWND window, LPARAM context)
{
    auto* windows = reinterpret_cast<Windows*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != windows->process) return TRUE;
    ++windows->count;
    EnumChildWindows(window, CountChild, context);
    wchar_t text[32] = {};
    GetWindowTextW(window, text, 32);
    if (!windows->main && lstrcmpW(text, L"Solitario Brevan") == 0) windows->main = window;
    return TRUE;
}

struct XWindowSearch {
    unsigned long id;
    HWND found;
};

BOOL CALLBACK KeepIfShownIn(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<XWindowSearch*>(context);
    if (reinterpret_cast<UINT_PTR>(GetPropW(window, L"__wine_x11_whole_window")) != search->id) return TRUE;
    search->found = window;
    return FALSE;
}

// The game's main window shown in the X window `id`.
HWND WindowOfXWindow(unsigned long id)
{
    XWindowSearch search{id, nullptr};
    EnumWindows(KeepIfShownIn, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

int main(int argc, char** argv)
{
    DWORD process = 0;
    if (argc > 2 && std::strcmp(argv[1], "--x-window") == 0) {
        HWND game = WindowOfXWindow(std::strtoul(argv[2], nullptr, 0));
        if (!game) {
            std::printf("no window for X window %s\n", argv[2]);
            return 1;
        }
        GetWindowThreadProcessId(game, &process);
    } else if (argc > 1) {
        process = std::strtoul(argv[1], nullptr, 10);
    }
    if (!process) {
        HWND game = FindWindowW(L"#32770", L"Solitario Brevan");
        if (!game) {
            std::printf("no game\n");
            return 1;
        }
        GetWindowThreadProcessId(game, &process);
    }
    HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process);
    if (!handle) {
        std::printf("cannot open process %lu\n", static_cast<unsigned long>(process));
        return 1;
    }
    const solitario::testing::GdiCensus gdi = solitario::testing::CountGdiObjects(handle);
    CloseHandle(handle);
    Windows windows{process};
    EnumWindows(CountTop, reinterpret_cast<LPARAM>(&windows));
    DWORD_PTR result = 0;
    const bool answers = windows.main && SendMessageTimeoutW(windows.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                                             ANSWER_TIMEOUT_MS, &result) != 0;
    std::printf("pid %lu answers %d windows %d gdi %d", static_cast<unsigned long>(process), answers ? 1 : 0,
                windows.count, gdi.read ? gdi.total : -1);
    for (const auto& [type, count] : gdi.byType) {
        const char* name = solitario::testing::GdiTypeName(type);
        if (name) {
            std::printf(" %s %d", name, count);
        } else {
            std::printf(" type%d %d", type, count);
        }
    }
    std::printf("\n");
    return gdi.read ? 0 : 1;
}
