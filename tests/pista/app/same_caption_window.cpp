// A window of another program that takes the game's caption and class, and even surfaces with
// the game's control ids, but shows no table: what Pista must not read as the game.
//
//   same_caption_window.exe X Y WIDTH HEIGHT
//
// Stays up, at that place on the screen, until it is closed or killed.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int FIRST_SURFACE_ID = 1001;
constexpr int SURFACES = 7;
constexpr int SURFACE_SIZE = 100;

bool ReadNumber(const wchar_t* text, int& value)
{
    wchar_t* end = nullptr;
    const long number = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || number < -10000 || number > 10000) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int place[4] = {};
    if (argc != 5 || !ReadNumber(argv[1], place[0]) || !ReadNumber(argv[2], place[1]) ||
        !ReadNumber(argv[3], place[2]) || !ReadNumber(argv[4], place[3]) || place[2] <= 0 || place[3] <= 0) {
        std::fputws(L"usage: same_caption_window.exe X Y WIDTH HEIGHT\n", stderr);
        return EXIT_USAGE;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HWND window =
        CreateWindowExW(0, L"#32770", L"Solitario Brevan", WS_POPUP | WS_CAPTION | WS_SYSMENU, place[0],
                        place[1], place[2], place[3], nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    for (int i = 0; i < SURFACES; ++i) {
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, (i % 4) * (SURFACE_SIZE + 10),
                        (i / 4) * (SURFACE_SIZE + 10), SURFACE_SIZE, SURFACE_SIZE, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(FIRST_SURFACE_ID + i)), instance,
                        nullptr);
    }
    ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG message;
    while (IsWindow(window) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
