// Process start-up: platform check, COM and common controls, then the program.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdint>

#include "ui/clock.h"
#include "ui/main_window.h"

namespace {

constexpr UINT EXIT_UNSUPPORTED_PLATFORM = 255;
constexpr DWORD COMMON_CONTROLS_AT_START =
    ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
    ICC_PROGRESS_CLASS | ICC_HOTKEY_CLASS | ICC_PAGESCROLLER_CLASS | ICC_NATIVEFNTCTL_CLASS |
    ICC_STANDARD_CLASSES;
static_assert(COMMON_CONTROLS_AT_START == 0x706F);

// The command line without the program name and the blanks after it.
LPWSTR ArgumentsOf(LPWSTR commandLine)
{
    wchar_t* at = commandLine;
    if (*at == L'"') {
        ++at;
        while (*at && *at != L'"') ++at;
        if (*at == L'"') ++at;
    } else {
        while (*at && *at != L' ' && *at != L'\t') ++at;
    }
    while (*at == L' ' || *at == L'\t') ++at;
    return at;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    if (version.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        MessageBoxA(nullptr, "Win98 No Support", nullptr, MB_OK | MB_TASKMODAL | MB_SETFOREGROUND);
        ExitProcess(EXIT_UNSUPPORTED_PLATFORM);
    }
    CoInitialize(nullptr);
    // The first of two registrations: ProgramMain registers a wider set again through an entry
    // point it looks up by name, and this one stands if that lookup finds nothing.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), COMMON_CONTROLS_AT_START};
    InitCommonControlsEx(&classes);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    // ProgramMain is handed what a Windows program's main function is handed, and reads none of
    // it: the game has no command line and its modal run shows the window itself.
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
    // Before the first deal: the C runtime's clock of the 32-bit build stops in 2038.
    solitario::UseSystemClockForDeals();
    const std::int32_t result =
        solitario::ProgramMain(GetModuleHandleW(nullptr), nullptr, ArgumentsOf(GetCommandLineW()), show);
    CoUninitialize();
    ExitProcess(static_cast<UINT>(result));
}
