// Pista: a companion beside the game that reads the game's table from the screen and tells the
// player what it sees. It never sends the game a message and never opens its process: it finds
// the game's window by class and caption and looks at what the screen shows of it.
//
//   Pista.exe                 its own small window
//   Pista.exe --report FILE   the same, and FILE replaced whole with its lines whenever they change
//   Pista.exe --once          one look; its lines on standard output
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "draw/gdi.h"
#include "pista/app/game_art.h"
#include "pista/app/game_window.h"
#include "pista/app/report_file.h"
#include "pista/app/watcher.h"

namespace {

using namespace solitario;
using namespace solitario::pista;

constexpr int EXIT_OK = 0;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_FAILED = 1;
constexpr int HELP_SHOWN = -1;

constexpr const char* USAGE =
    "usage: Pista.exe [--report FILE | --once]\n"
    "Reads the table of Solitario Brevan from the screen and says what it sees.\n"
    "  --report FILE  runs as usual and replaces FILE whole with its lines whenever they change\n"
    "  --once         looks at the screen once, prints its lines and exits\n"
    "Lines: seen 1|0, panel LEFT SCORE TURNED PASSES, state playing|won|lost|prompt.\n";

// When Pista looks. A click on the game ends when the mouse button goes up, which a low-level
// mouse hook tells at once without a poll; the game redraws within milliseconds and the screen
// shows it a little later, so the table is read on every quick tick for a while after. Otherwise
// a slow tick looks at the front window and the game's window's place, the game's windows are
// searched for now and then, and the table is read now and then anyway.
constexpr UINT QUICK_TICK_MS = 40;
constexpr UINT SLOW_TICK_MS = 200;
constexpr DWORD READ_AFTER_CHANGE_MS = 400;
constexpr DWORD FIND_EVERY_MS = 1000;
constexpr DWORD READ_ANYWAY_MS = 10000;
constexpr UINT BUTTON_UP_MESSAGE = WM_APP + 1;
constexpr UINT_PTR LOOK_TIMER = 1;

constexpr const wchar_t* WINDOW_CLASS = L"PistaSolitarioBrevan";
constexpr const wchar_t* WINDOW_CAPTION = L"Pista - Solitario Brevan";
constexpr int WINDOW_WIDTH = 420;
constexpr int WINDOW_HEIGHT = 150;
constexpr int TEXT_MARGIN = 10;

struct Options {
    bool once = false;
    std::wstring report;  // empty: no report file
};

// Standard output and error of a windowed program: inherited when there are any, else those of
// the console it was started from.
HANDLE StandardHandle(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        AttachConsole(ATTACH_PARENT_PROCESS);
        handle = GetStdHandle(which);
    }
    return handle;
}

void Write(DWORD which, const std::string& text)
{
    const HANDLE handle = StandardHandle(which);
    DWORD written = 0;
    if (handle && handle != INVALID_HANDLE_VALUE) {
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

int Usage(const std::string& problem)
{
    Write(STD_ERROR_HANDLE, "Pista.exe: " + problem + " (--help)\n");
    return EXIT_USAGE;
}

// EXIT_OK with the options, EXIT_USAGE for anything malformed, HELP_SHOWN after --help.
int ParseOptions(Options& options)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(CommandLineToArgvW(GetCommandLineW(), &count),
                                                              &LocalFree);
    if (!words) return Usage("cannot read the command line");
    for (int i = 1; i < count; ++i) {
        const std::wstring word = words.get()[i];
        if (word == L"--help") {
            Write(STD_OUTPUT_HANDLE, USAGE);
            return HELP_SHOWN;
        }
        if (word == L"--once") {
            options.once = true;
        } else if (word == L"--report") {
            if (i + 1 >= count || words.get()[i + 1][0] == L'\0' || words.get()[i + 1][0] == L'-') {
                return Usage("--report needs a file");
            }
            options.report = words.get()[++i];
            // The file is written beside itself and moved into place: its folder must be there.
            const std::size_t slash = options.report.find_last_of(L"\\/");
            const std::wstring folder =
                slash == std::wstring::npos ? L"." : options.report.substr(0, slash + 1);
            const DWORD attributes = GetFileAttributesW(folder.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return Usage("the report file's folder does not exist");
            }
        } else {
            return Usage("unknown argument");
        }
    }
    if (options.once && !options.report.empty()) return Usage("--once and --report do not go together");
    return EXIT_OK;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// What the window keeps between looks.
struct Watch {
    std::unique_ptr<TableReader> reader;
    std::wstring report;
    Sight last;  // what was last read and said
    GameWindows game;
    RECT place{};  // the game's window on the screen
    bool iconic = false;
    HWND front = nullptr;
    bool quick = false;       // the timer ticks quickly
    bool pollButton = false;  // no mouse hook: the button is looked at on every quick tick
    bool buttonDown = false;
    DWORD lastFind = 0;
    DWORD lastRead = 0;
    DWORD readUntil = 0;
    bool written = false;
};

// Whether anything that may change what the screen shows of the game has changed since the
// last tick. Each check is a question to the window system; none is put to the game.
bool SomethingMoved(Watch& watch, DWORD now)
{
    bool moved = false;
    if (now - watch.lastFind >= FIND_EVERY_MS || (watch.game.table && !IsWindow(watch.game.table))) {
        const GameWindows game = FindGame();
        moved = game.table != watch.game.table || game.prompt != watch.game.prompt;
        watch.game = game;
        watch.lastFind = now;
    }
    if (watch.game.table) {
        const bool iconic = IsIconic(watch.game.table) != FALSE;
        RECT place{};
        GetWindowRect(watch.game.table, &place);
        moved = moved || iconic != watch.iconic || !EqualRect(&place, &watch.place);
        watch.iconic = iconic;
        watch.place = place;
    }
    const HWND front = GetForegroundWindow();
    moved = moved || front != watch.front;
    watch.front = front;
    return moved;
}

void ReadSoon(HWND window, Watch& watch, DWORD now)
{
    watch.readUntil = now + READ_AFTER_CHANGE_MS;
    if (!watch.quick) SetTimer(window, LOOK_TIMER, QUICK_TICK_MS, nullptr);
    watch.quick = true;
}

void Tick(HWND window, Watch& watch)
{
    const DWORD now = GetTickCount();
    if (SomethingMoved(watch, now) || !watch.written) ReadSoon(window, watch, now);
    if (watch.pollButton) {
        const bool down = GetAsyncKeyState(VK_LBUTTON) < 0;
        if (watch.buttonDown && !down) ReadSoon(window, watch, now);
        watch.buttonDown = down;
    }
    const bool soon = static_cast<LONG>(watch.readUntil - now) >= 0;
    if (!soon && watch.quick && !watch.pollButton) {
        SetTimer(window, LOOK_TIMER, SLOW_TICK_MS, nullptr);
        watch.quick = false;
    }
    if (!soon && now - watch.lastRead < READ_ANYWAY_MS) return;
    watch.lastRead = now;
    Sight sight = Look(*watch.reader);
    const bool changed = sight.lines != watch.last.lines || sight.sentences != watch.last.sentences;
    watch.last = std::move(sight);
    if (!changed && watch.written) return;
    if (!watch.report.empty()) ReplaceFile(watch.report, Joined(watch.last.lines));
    watch.written = true;
    InvalidateRect(window, nullptr, TRUE);
}

// The low-level mouse hook runs on this thread for every mouse event of the desktop: it only
// passes a button going up on to the window, and the event on to the next hook.
HWND buttonUpTarget = nullptr;

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM event)
{
    if (code == HC_ACTION && (message == WM_LBUTTONUP || message == WM_RBUTTONUP) && buttonUpTarget) {
        PostMessageW(buttonUpTarget, BUTTON_UP_MESSAGE, 0, 0);
    }
    return CallNextHookEx(nullptr, code, message, event);
}

void Paint(HWND window, const Watch& watch)
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    const SelectionGuard font(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT area{};
    GetClientRect(window, &area);
    InflateRect(&area, -TEXT_MARGIN, -TEXT_MARGIN);
    std::wstring text;
    for (const std::wstring& sentence : watch.last.sentences) text += sentence + L"\n";
    if (text.empty()) text = L"Buscando el juego...";
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_LEFT | DT_TOP | DT_WORDBREAK);
    EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* watch = reinterpret_cast<Watch*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_CREATE:
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
            SetTimer(window, LOOK_TIMER, SLOW_TICK_MS, nullptr);
            return 0;
        case WM_TIMER:
            if (watch && wParam == LOOK_TIMER) Tick(window, *watch);
            return 0;
        case BUTTON_UP_MESSAGE:
            if (watch) ReadSoon(window, *watch, GetTickCount());
            return 0;
        case WM_PAINT:
            if (watch) Paint(window, *watch);
            return 0;
        case WM_DESTROY:
            KillTimer(window, LOOK_TIMER);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

int RunWindow(HINSTANCE instance, Watch& watch)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassW(&windowClass)) return EXIT_FAILED;
    // In the work area's lower right corner, where the game, centred, is least likely to be.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const HWND window = CreateWindowExW(0, WINDOW_CLASS, WINDOW_CAPTION,
                                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                        work.right - WINDOW_WIDTH, work.bottom - WINDOW_HEIGHT, WINDOW_WIDTH,
                                        WINDOW_HEIGHT, nullptr, nullptr, instance, &watch);
    if (!window) return EXIT_FAILED;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    buttonUpTarget = window;
    const HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, instance, 0);
    if (!hook) {
        // Clicks are then seen by looking at the button on every quick tick, at a higher cost.
        watch.pollButton = true;
        ReadSoon(window, watch, GetTickCount());
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (hook) UnhookWindowsHookEx(hook);
    buttonUpTarget = nullptr;
    return EXIT_OK;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    Options options;
    const int parsed = ParseOptions(options);
    if (parsed == HELP_SHOWN) return EXIT_OK;
    if (parsed != EXIT_OK) return parsed;
    TableArt art;
    if (!MakeGameArt(instance, art)) {
        Write(STD_ERROR_HANDLE, "Pista.exe: cannot make the game's pictures\n");
        return EXIT_FAILED;
    }
    Watch watch;
    watch.reader = std::make_unique<TableReader>(std::move(art));
    if (options.once) {
        Write(STD_OUTPUT_HANDLE, Joined(Look(*watch.reader).lines));
        return EXIT_OK;
    }
    watch.report = options.report;
    return RunWindow(instance, watch);
}
