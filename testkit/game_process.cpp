#include "game_process.h"

#include <cwchar>

#include "core/cards.h"
#include "draw/gdi.h"
#include "process_windows.h"

namespace solitario::testing {

namespace {

constexpr wchar_t CAPTION[] = L"Solitario Brevan";
constexpr wchar_t DIALOG_CLASS[] = L"#32770";
constexpr int TEXT_CAPACITY = 64;
constexpr DWORD START_TIMEOUT_MS = 30000;
constexpr DWORD LOOK_EVERY_MS = 50;
constexpr DWORD SETTLE_MS = 300;
constexpr DWORD END_AFTER_TERMINATE_MS = 5000;
constexpr UINT KILLED_BY_THE_TEST = 1;
constexpr std::uint32_t RGB_BITS = 0xFFFFFFu;
constexpr int ABSOLUTE_SPAN = 65535;  // the span of absolute mouse coordinates

// The process's visible dialog of the game's caption: its prompt (with buttons) or its main window.
HWND FindWindowOf(DWORD process, bool prompt)
{
    for (HWND window : TopWindowsOf(process)) {
        wchar_t text[TEXT_CAPACITY] = {}, type[TEXT_CAPACITY] = {};
        GetWindowTextW(window, text, TEXT_CAPACITY);
        GetClassNameW(window, type, TEXT_CAPACITY);
        if (std::wcscmp(text, CAPTION) != 0 || std::wcscmp(type, DIALOG_CLASS) != 0 || !IsWindowVisible(window)) {
            continue;
        }
        // Both are dialogs with the game's caption; only the prompt has buttons.
        if ((GetDlgItem(window, IDYES) != nullptr) == prompt) return window;
    }
    return nullptr;
}

// The client area of `window` as the screen shows it now.
std::vector<std::uint32_t> Shot(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right, height = client.bottom;
    const WindowDc screen(nullptr);
    const MemoryDc copy(CreateCompatibleDC(screen.Get()));
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const OwnedBitmap bitmap(CreateDIBSection(screen.Get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    const SelectionGuard selection(copy.Get(), bitmap.Get());
    if (!bits || !selection) return {};  // nothing read: unlike any table, so a comparison fails
    BitBlt(copy.Get(), 0, 0, width, height, screen.Get(), origin.x, origin.y, SRCCOPY);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    for (std::uint32_t& p : pixels) p &= RGB_BITS;
    return pixels;
}

}  // namespace

GameProcess::~GameProcess()
{
    if (process_.hProcess) {
        if (Running()) {
            TerminateProcess(process_.hProcess, KILLED_BY_THE_TEST);
            WaitForSingleObject(process_.hProcess, END_AFTER_TERMINATE_MS);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
}

bool GameProcess::Start(const std::wstring& exe)
{
    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
        process_ = {};
        return false;
    }
    const DWORD start = GetTickCount();
    while (!(window_ = FindWindowOf(process_.dwProcessId, false))) {
        if (GetTickCount() - start > START_TIMEOUT_MS || !Running()) return false;
        Sleep(LOOK_EVERY_MS);
    }
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) surfaces_.push_back(GetDlgItem(window_, id));
    GetWindowRect(window_, &frame_);
    Sleep(SETTLE_MS);  // the first paints reach the screen
    return true;
}

HWND GameProcess::Surface(std::int32_t controlId) const
{
    const auto index = static_cast<std::size_t>(controlId - ID_FOUNDATION_BASTOS);
    return index < surfaces_.size() ? surfaces_[index] : nullptr;
}

bool GameProcess::Running() const
{
    return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool GameProcess::Answers(DWORD timeoutMs) const
{
    DWORD_PTR result = 0;
    return Running() && SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

bool GameProcess::EndsWithin(DWORD timeoutMs, DWORD& exitCode) const
{
    if (!process_.hProcess || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(process_.hProcess, &exitCode) != 0;
}

// The repaint runs in the game's own time and Wine hands pixels to the screen lazily, so the
// screen is read until it holds still.
std::vector<std::uint32_t> GameProcess::Table() const
{
    constexpr int STILL_READINGS = 3;
    constexpr int MAX_READINGS = 50;
    constexpr DWORD BETWEEN_READINGS_MS = 100;
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::vector<std::uint32_t> last = Shot(window_);
    for (int still = 1, readings = 1; still < STILL_READINGS && readings < MAX_READINGS; ++readings) {
        Sleep(BETWEEN_READINGS_MS);
        std::vector<std::uint32_t> now = Shot(window_);
        still = now == last ? still + 1 : 1;
        last = std::move(now);
    }
    return last;
}

HWND GameProcess::Prompt() const { return FindWindowOf(process_.dwProcessId, true); }

void PlayerClick(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    INPUT inputs[3] = {};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dx = x * ABSOLUTE_SPAN / (screenWidth - 1);
    inputs[0].mi.dy = y * ABSOLUTE_SPAN / (screenHeight - 1);
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, inputs, sizeof(INPUT));
}

}  // namespace solitario::testing
