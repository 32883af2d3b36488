// Another program's messages to the game: a seeded, reproducible stream of random messages sent
// and posted to the game's main window and its surfaces (commands with random ids, codes and
// windows; activation, focus, size, erase, paint, owner-draw, key and mouse messages), then
// WM_CLOSE. The game must not crash or hang, must play no card and start no game for any of them
// (its table on the screen is the same before and after), and must end with exit code 0 at the
// WM_CLOSE.
//
//   hostile_messages GAME.exe [--messages N] [--seed S] [--pictures PREFIX]
//
// With --pictures, a table that changed is written to PREFIX-before.ppm and PREFIX-after.ppm.
//
// Before the stream a player's click through the input queue turns the first cards, so that the
// table shows a game under way and the screen reading is seen to notice a change. Left out of
// the stream, as the platform's own ways to close or track a window that a player uses: Alt+F4
// as a key message, which the default handling turns into the close command, and the mouse
// messages of the caption and the frame.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "command_line.h"
#include "core/cards.h"
#include "game_process.h"
#include "process_windows.h"

namespace {

using namespace solitario;
using solitario::testing::GameProcess;
using solitario::testing::PlayerClick;
using solitario::testing::TopWindowsOf;

constexpr int SURFACE_COUNT = ID_INFO_PANEL - ID_FOUNDATION_BASTOS + 1;
constexpr UINT ANSWER_TIMEOUT_MS = 5000;  // a game that does not answer a message within this hangs
constexpr DWORD EXIT_TIMEOUT_MS = 15000;
constexpr int LIVENESS_EVERY = 500;
constexpr DWORD SETTLE_MS = 300;
constexpr int DEFAULT_MESSAGES = 5000;
constexpr unsigned DEFAULT_SEED = 1;
constexpr char PROGRAM[] = "hostile_messages";
constexpr char USAGE[] =
    "usage: hostile_messages GAME.exe [--messages N (5000)] [--seed S (1)] [--pictures PREFIX]\n"
    "Sends the game N random messages from a stream seeded with S, then WM_CLOSE; the game must\n"
    "not crash or hang, must play no card and start no game, and must end with exit code 0.\n"
    "With --pictures, a table that changed is written to PREFIX-before.ppm and PREFIX-after.ppm.\n";

struct Tally {
    long sent = 0, posted = 0, refused = 0;  // refused: the platform would not deliver it
};

class Stream {
public:
    Stream(const GameProcess& game, unsigned seed) : game_(game), random_(seed) {}

    // One random message; false when the game did not answer a sent one in time.
    bool Next(Tally& tally)
    {
        const HWND target = Pick(2) == 0 ? game_.Window() : game_.Surfaces()[Pick(SURFACE_COUNT)];
        switch (Pick(8)) {
        case 0: return Deliver(tally, target, WM_COMMAND, MAKEWPARAM(Id(), Code()), AnyWindow(), true);
        case 1: return Activation(tally, target);
        case 2: return Deliver(tally, target, Pick(2) ? WM_SIZE : WM_MOVE, Pick(5), Word(), true);
        case 3: return Drawing(tally, target);
        case 4: return DrawItem(tally, target);
        case 5: return Key(tally, target);
        default: return Mouse(tally, target);
        }
    }

private:
    unsigned Pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
    std::uintptr_t Word() { return static_cast<std::uintptr_t>(random_()); }

    WORD Id()
    {
        const WORD ids[] = {ID_FOUNDATION_BASTOS, ID_FOUNDATION_COPAS, ID_FOUNDATION_ESPADAS, ID_FOUNDATION_OROS,
                            ID_STOCK, ID_WASTE, ID_INFO_PANEL, IDOK, IDCANCEL, 0};
        return Pick(4) == 0 ? static_cast<WORD>(random_()) : ids[Pick(std::size(ids))];
    }
    WORD Code()
    {
        const WORD codes[] = {STN_CLICKED, STN_DBLCLK, STN_ENABLE, STN_DISABLE, BN_CLICKED};
        return Pick(4) == 0 ? static_cast<WORD>(random_()) : codes[Pick(std::size(codes))];
    }
    LPARAM AnyWindow()
    {
        switch (Pick(4)) {
        case 0: return 0;
        case 1: return reinterpret_cast<LPARAM>(game_.Window());
        case 2: return static_cast<LPARAM>(Word());
        default: return reinterpret_cast<LPARAM>(game_.Surfaces()[Pick(SURFACE_COUNT)]);
        }
    }
    // Values where a message names a device context: none, small numbers, Wine's type bits of a
    // metafile DC, anything.
    WPARAM AnyDc()
    {
        const WPARAM special[] = {0, 1, 0x00660000, 0x00010000, static_cast<WPARAM>(-1)};
        return Pick(2) ? special[Pick(std::size(special))] : static_cast<WPARAM>(Word());
    }

    bool Deliver(Tally& tally, HWND target, UINT message, WPARAM wParam, LPARAM lParam, bool maySend)
    {
        if (maySend && Pick(2) == 0) {
            ++tally.sent;
            DWORD_PTR result = 0;
            const LRESULT answered = SendMessageTimeoutW(target, message, wParam, lParam,
                                                         SMTO_ABORTIFHUNG | SMTO_BLOCK, ANSWER_TIMEOUT_MS,
                                                         &result);
            return answered != 0 || GetLastError() != ERROR_TIMEOUT;
        }
        ++tally.posted;
        if (!PostMessageW(target, message, wParam, lParam)) ++tally.refused;
        return true;
    }

    bool Activation(Tally& tally, HWND target)
    {
        switch (Pick(5)) {
        case 0: return Deliver(tally, target, WM_ACTIVATE, MAKEWPARAM(Pick(3), Pick(2)), AnyWindow(), true);
        case 1: return Deliver(tally, target, WM_NCACTIVATE, Pick(2), 0, true);
        case 2: return Deliver(tally, target, WM_ACTIVATEAPP, Pick(2), static_cast<LPARAM>(Word()), true);
        case 3: return Deliver(tally, target, WM_SETFOCUS, static_cast<WPARAM>(AnyWindow()), 0, true);
        default: return Deliver(tally, target, WM_KILLFOCUS, static_cast<WPARAM>(AnyWindow()), 0, true);
        }
    }

    bool Drawing(Tally& tally, HWND target)
    {
        const UINT messages[] = {WM_ERASEBKGND, WM_PAINT, WM_PRINTCLIENT, WM_PRINT, WM_CTLCOLORDLG,
                                 WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_ICONERASEBKGND, WM_NCPAINT};
        const UINT message = messages[Pick(std::size(messages))];
        const LPARAM flags = PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN | PRF_NONCLIENT;
        return Deliver(tally, target, message, AnyDc(), Pick(2) ? flags : AnyWindow(), true);
    }

    // The structure lives here: the platform copies it into the game, with the values chosen.
    bool DrawItem(Tally& tally, HWND target)
    {
        DRAWITEMSTRUCT item{};
        item.CtlType = Pick(2) ? ODT_STATIC : Pick(6);
        item.CtlID = Id();
        item.itemAction = Pick(2) ? ODA_DRAWENTIRE : Pick(8);
        item.hwndItem = reinterpret_cast<HWND>(AnyWindow());
        item.hDC = reinterpret_cast<HDC>(AnyDc());
        item.rcItem = {static_cast<LONG>(Pick(300)) - 50, static_cast<LONG>(Pick(300)) - 50,
                       static_cast<LONG>(Pick(600)), static_cast<LONG>(Pick(600))};
        // Posted, a message that carries a structure is refused by the platform.
        return Deliver(tally, target, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item), true);
    }

    bool Key(Tally& tally, HWND target)
    {
        const UINT messages[] = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};
        const UINT message = messages[Pick(std::size(messages))];
        const WPARAM keys[] = {VK_RETURN, VK_ESCAPE, VK_TAB, VK_SPACE, VK_F10, VK_MENU, 'N', 'Y'};
        WPARAM key = Pick(2) ? keys[Pick(std::size(keys))] : Pick(256);
        LPARAM data = static_cast<LPARAM>(Word());
        if (message == WM_SYSKEYDOWN && key == VK_F4) key = VK_F5;  // Alt+F4 closes any window
        return Deliver(tally, target, message, key, data, false);
    }

    bool Mouse(Tally& tally, HWND target)
    {
        const UINT messages[] = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                 WM_RBUTTONDOWN, WM_RBUTTONUP,   WM_MBUTTONDOWN, WM_MOUSEWHEEL};
        const UINT message = messages[Pick(std::size(messages))];
        const LPARAM at = MAKELPARAM(Pick(260), Pick(460));
        return Deliver(tally, target, message, Pick(2) ? MK_LBUTTON : static_cast<WPARAM>(Word()), at, false);
    }

    const GameProcess& game_;
    std::mt19937 random_;
};

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

// A picture of the client area as a binary PPM, to look at what changed.
void WritePicture(const std::string& path, const std::vector<std::uint32_t>& pixels, const GameProcess& game)
{
    RECT client{};
    GetClientRect(game.Window(), &client);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6 %ld %ld 255\n", client.right, client.bottom);
    for (std::uint32_t pixel : pixels) {
        const unsigned char rgb[] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                     static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, sizeof rgb, file);
    }
    std::fclose(file);
}

// Wine's system menu has an "About Wine" item, and the stream's keys can pick it: its box then
// lies over the table in the game's own process until closed, as a player would close it. (A
// prompt of the game's is closed too, but a game that ended has changed the table already.)
void CloseOtherWindowsOfTheGame(const GameProcess& game)
{
    for (HWND window : TopWindowsOf(game.ProcessId())) {
        if (window == game.Window() || !IsWindowVisible(window)) continue;
        wchar_t caption[64] = {};
        GetWindowTextW(window, caption, 64);
        std::printf("      the game showed another window, \"%ls\": closed before the table is read\n", caption);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    Sleep(SETTLE_MS);
}

struct OverTable {
    const GameProcess* game;
    RECT table;  // the client area on the screen
};

BOOL CALLBACK PrintIfOverTable(HWND window, LPARAM context)
{
    const auto* over = reinterpret_cast<const OverTable*>(context);
    if (window == over->game->Window()) return FALSE;  // top to bottom: the rest lie under the game
    RECT rect{}, common{};
    if (!IsWindowVisible(window) || !GetWindowRect(window, &rect) || !IntersectRect(&common, &rect, &over->table)) {
        return TRUE;
    }
    wchar_t className[64] = {}, caption[64] = {};
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, caption, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::printf("      over the table: window %p of %s, class \"%ls\", caption \"%ls\", at (%ld, %ld)-(%ld, %ld)\n",
                static_cast<void*>(window), process == over->game->ProcessId() ? "the game" : "another process",
                className, caption, rect.left, rect.top, rect.right, rect.bottom);
    return TRUE;
}

// What lies over the game's client area on the screen, and whether the game still runs: a table
// that changed on the screen may be covered rather than played.
void PrintWhatCoversTheTable(const GameProcess& game)
{
    OverTable over{&game, {}};
    GetClientRect(game.Window(), &over.table);
    MapWindowPoints(game.Window(), nullptr, reinterpret_cast<POINT*>(&over.table), 2);
    EnumWindows(PrintIfOverTable, reinterpret_cast<LPARAM>(&over));
    std::printf("      the game %s\n", game.Running() ? "still runs" : "has ended");
}

// The game, if it still runs, is ended when its owner goes.
int Fail(const char* what)
{
    std::printf("FAIL  %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using solitario::testing::ParseNumber;
    using solitario::testing::Refuse;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
    }
    if (argc < 2) return Refuse(PROGRAM, "give the game's executable");
    const std::string exe = argv[1];
    if (exe.rfind("--", 0) == 0) return Refuse(PROGRAM, "the game's executable comes first, not " + exe);
    if (GetFileAttributesW(Wide(argv[1]).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Refuse(PROGRAM, "no file " + exe);
    }
    long messages = DEFAULT_MESSAGES;
    unsigned seed = DEFAULT_SEED;
    std::string pictures;  // where to write the table before and after, when it changed
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option != "--messages" && option != "--seed" && option != "--pictures") {
            return Refuse(PROGRAM, "unknown argument " + option);
        }
        if (i + 1 >= argc) return Refuse(PROGRAM, option + " needs a value");
        const char* value = argv[i + 1];
        unsigned long long number = 0;
        if (option == "--messages") {
            if (!ParseNumber(value, 1, LONG_MAX, number)) {
                return Refuse(PROGRAM, "--messages wants a whole number from 1 up, not '" + std::string(value) + "'");
            }
            messages = static_cast<long>(number);
        } else if (option == "--seed") {
            if (!ParseNumber(value, 0, UINT_MAX, number)) {
                return Refuse(PROGRAM, "--seed wants a whole number from 0 up, not '" + std::string(value) + "'");
            }
            seed = static_cast<unsigned>(number);
        } else {
            if (*value == 0) return Refuse(PROGRAM, "--pictures wants a file name prefix");
            pictures = value;
        }
    }
    GameProcess game;
    if (!game.Start(Wide(argv[1]))) return Fail("the game's window never appeared");
    const std::vector<std::uint32_t> fresh = game.Table();
    PlayerClick(game.Surface(ID_STOCK));
    Sleep(SETTLE_MS);
    const std::vector<std::uint32_t> before = game.Table();
    if (before == fresh) return Fail("a player's click on the stock changed nothing on the screen");
    std::printf("ok    a player's click on the stock turned cards\n");

    Stream stream(game, seed);
    Tally tally;
    const DWORD start = GetTickCount();
    for (long i = 1; i <= messages; ++i) {
        if (!stream.Next(tally)) return Fail("the game did not answer a sent message within 5 s");
        if (i % LIVENESS_EVERY == 0 || i == messages) {
            if (!game.Running()) return Fail("the game ended during the stream");
            if (!game.Answers(ANSWER_TIMEOUT_MS)) return Fail("the game stopped answering");
        }
    }
    const double seconds = (GetTickCount() - start) / 1000.0;
    std::printf("ok    %ld messages (seed %u): %ld sent, %ld posted, %ld of them refused by the platform, in %.1f s\n",
                messages, seed, tally.sent, tally.posted, tally.refused, seconds);
    // Keys of the stream can open the system menu and move, size or minimise the window through
    // it, as a player can: that menu is closed and the window put back before the table is read.
    PostMessageW(game.Window(), WM_CANCELMODE, 0, 0);
    Sleep(SETTLE_MS);
    RECT now{};
    GetWindowRect(game.Window(), &now);
    if (IsIconic(game.Window()) || !EqualRect(&now, &game.Frame())) {
        std::printf("      the stream moved, sized or minimised the window through its system menu\n");
        ShowWindow(game.Window(), SW_RESTORE);
        SetWindowPos(game.Window(), nullptr, game.Frame().left, game.Frame().top, game.Frame().right - game.Frame().left,
                     game.Frame().bottom - game.Frame().top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CloseOtherWindowsOfTheGame(game);
    const std::vector<std::uint32_t> after = game.Table();
    if (after.size() != before.size()) return Fail("the window's client area changed size");
    if (after != before) {
        RECT client{};
        GetClientRect(game.Window(), &client);
        RECT changed{client.right, client.bottom, 0, 0};
        long count = 0;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                if (after[y * client.right + x] == before[y * client.right + x]) continue;
                ++count;
                changed = {std::min<LONG>(changed.left, x), std::min<LONG>(changed.top, y),
                           std::max<LONG>(changed.right, x + 1), std::max<LONG>(changed.bottom, y + 1)};
            }
        }
        std::printf("      %ld pixels changed within (%ld, %ld)-(%ld, %ld) of the client area\n", count, changed.left,
                    changed.top, changed.right, changed.bottom);
        PrintWhatCoversTheTable(game);
        if (!pictures.empty()) {
            WritePicture(pictures + "-before.ppm", before, game);
            WritePicture(pictures + "-after.ppm", after, game);
        }
        return Fail("the table changed: a card was played or a game started");
    }
    std::printf("ok    the table is as it was: no card played, no game started\n");
    PostMessageW(game.Window(), WM_CLOSE, 0, 0);
    DWORD code = 0;
    if (!game.EndsWithin(EXIT_TIMEOUT_MS, code)) return Fail("WM_CLOSE did not end the game");
    if (code != 0) return Fail(("exit code " + std::to_string(code)).c_str());
    std::printf("ok    WM_CLOSE ended the game with exit code 0\n");
    return 0;
}
