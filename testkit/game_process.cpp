#include "game_process.h"

#include <algorithm>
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
    // The first paints reach the screen in the game's own time: the table read once they have
    // is the first deal as the player sees it.
    newDeal_ = Table();
    return !newDeal_.empty();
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

// Whether every surface shows a picture of the game's on the screen. Under Wine a surface's
// place on the screen stays black until its paint reaches it, for seconds on a busy machine,
// and nothing the game draws fills a surface's inside with black: an empty pile is green, a
// card or the stock's back mostly light, the panel green. The edges are left out, where a
// neighbour's pixels may lie.
bool GameProcess::SurfacesPainted(const std::vector<std::uint32_t>& pixels) const
{
    constexpr int EDGE = 2;
    constexpr std::uint32_t BLACK = 0;
    RECT client{};
    GetClientRect(window_, &client);
    if (pixels.size() != static_cast<std::size_t>(client.right) * static_cast<std::size_t>(client.bottom)) return false;
    for (HWND surface : surfaces_) {
        RECT place{};
        GetWindowRect(surface, &place);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
        InflateRect(&place, -EDGE, -EDGE);
        if (!IntersectRect(&place, &place, &client)) continue;  // nothing of it on the screen
        bool painted = false;
        for (LONG y = place.top; y < place.bottom && !painted; ++y) {
            for (LONG x = place.left; x < place.right && !painted; ++x) {
                painted = pixels[static_cast<std::size_t>(y) * client.right + x] != BLACK;
            }
        }
        if (!painted) return false;
    }
    return true;
}

// The repaint runs in the game's own time and Wine hands pixels to the screen lazily, so the
// screen is read until every surface shows a picture and the whole holds still. On a busy
// machine a surface can stay black for many seconds, and a repaint asked for while the game was
// still drawing can leave it so: the repaint is asked for again every so often. A table never
// painted whole is no table: nothing is returned then, unlike any table the game shows, so that
// no later comparison takes a half-painted window for the game's.
std::vector<std::uint32_t> GameProcess::Table() const
{
    constexpr int STILL_READINGS = 3;
    constexpr DWORD READ_FOR_AT_MOST_MS = 60000;
    constexpr DWORD BETWEEN_READINGS_MS = 100;
    constexpr DWORD REPAINT_EVERY_MS = 2000;
    const auto repaint = [this] {
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    };
    repaint();
    const DWORD start = GetTickCount();
    DWORD repainted = start;
    std::vector<std::uint32_t> last = Shot(window_);
    int still = 1;
    while (still < STILL_READINGS || !SurfacesPainted(last)) {
        if (GetTickCount() - start >= READ_FOR_AT_MOST_MS || !Running()) return {};
        Sleep(BETWEEN_READINGS_MS);
        if (GetTickCount() - repainted >= REPAINT_EVERY_MS && !SurfacesPainted(last)) {
            repaint();
            repainted = GetTickCount();
        }
        std::vector<std::uint32_t> now = Shot(window_);
        still = now == last ? still + 1 : 1;
        last = std::move(now);
    }
    return last;
}

bool GameProcess::ShowsANewDealWithin(DWORD timeoutMs) const
{
    // The stock's place alone: on a busy machine the other surfaces' paints can reach the screen
    // seconds later, and the stock shows nothing but its back at the end of a deal.
    RECT client{}, stock{};
    GetClientRect(window_, &client);
    GetWindowRect(Surface(ID_STOCK), &stock);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&stock), 2);
    if (!IntersectRect(&stock, &stock, &client) || newDeal_.size() != static_cast<std::size_t>(client.right) * client.bottom) {
        return false;
    }
    const auto showsTheBack = [&](const std::vector<std::uint32_t>& pixels) {
        if (pixels.size() != newDeal_.size()) return false;
        for (LONG y = stock.top; y < stock.bottom; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * client.right;
            if (!std::equal(newDeal_.begin() + row + stock.left, newDeal_.begin() + row + stock.right,
                            pixels.begin() + row + stock.left)) {
                return false;
            }
        }
        return true;
    };
    const DWORD start = GetTickCount();
    while (!showsTheBack(Shot(window_))) {
        if (GetTickCount() - start > timeoutMs || !Running()) return false;
        Sleep(LOOK_EVERY_MS);
    }
    return true;
}

HWND GameProcess::Prompt() const { return FindWindowOf(process_.dwProcessId, true); }

bool GameProcess::PromptWithin(DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    while (!Prompt()) {
        if (GetTickCount() - start > timeoutMs || !Running()) return false;
        Sleep(LOOK_EVERY_MS);
    }
    return true;
}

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
