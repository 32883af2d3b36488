// What a running game holds, counted from outside, for the soak: its GDI objects by type from the
// GDI handle table, its windows, and whether it answers a message within 5 s.
//   process_census [PID | --x-window ID]
// The process by its id, or by the X window of its main window (Wine keeps the X window of a
// window in its "__wine_x11_whole_window" property), or else the process of the first window
// captioned "Solitario Brevan". Prints one line: "pid P answers 1 windows W gdi G bitmap B ...".
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
#include "gdi_handle_table.h"
#include "process_windows.h"

namespace {

constexpr UINT ANSWER_TIMEOUT_MS = 5000;
constexpr char PROGRAM[] = "process_census";
constexpr char USAGE[] =
    "usage: process_census [PID | --x-window ID]\n"
    "Counts what a running game holds: its GDI objects by type, its windows, and whether it\n"
    "answers a message within 5 s. The game by process id, by the X window of its main window\n"
    "(decimal), or else the first window captioned \"Solitario Brevan\".\n";
// X window ids are 32-bit.
constexpr unsigned long long MAX_X_WINDOW = ULONG_MAX;

// The process's main window: its first top-level window of the game's caption.
HWND MainWindowOf(DWORD process)
{
    for (HWND window : solitario::testing::TopWindowsOf(process)) {
        wchar_t text[32] = {};
        GetWindowTextW(window, text, 32);
        if (lstrcmpW(text, L"Solitario Brevan") == 0) return window;
    }
    return nullptr;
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
    using solitario::testing::ParseNumber;
    using solitario::testing::Refuse;
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const int expected = first == "--x-window" ? 3 : first.empty() ? 1 : 2;
    if (argc != expected) {
        return Refuse(PROGRAM, first == "--x-window" && argc == 2 ? "--x-window needs a value"
                                                                   : "too many arguments");
    }
    DWORD process = 0;
    unsigned long long number = 0;
    if (first == "--x-window") {
        if (!ParseNumber(argv[2], 1, MAX_X_WINDOW, number)) {
            return Refuse(PROGRAM, "--x-window wants an X window id in decimal, not '" + std::string(argv[2]) + "'");
        }
        HWND game = WindowOfXWindow(static_cast<unsigned long>(number));
        if (!game) {
            std::printf("no window for X window %s\n", argv[2]);
            return 1;
        }
        GetWindowThreadProcessId(game, &process);
    } else if (!first.empty()) {
        if (!ParseNumber(argv[1], 1, ULONG_MAX, number)) {
            return Refuse(PROGRAM, "wants a process id or --x-window ID, not '" + first + "'");
        }
        process = static_cast<DWORD>(number);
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
    const int windows = solitario::testing::WindowCountOf(process);
    HWND main = MainWindowOf(process);
    DWORD_PTR result = 0;
    const bool answers = main && SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_TIMEOUT_MS,
                                                     &result) != 0;
    std::printf("pid %lu answers %d windows %d gdi %d", static_cast<unsigned long>(process), answers ? 1 : 0,
                windows, gdi.read ? gdi.total : -1);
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
