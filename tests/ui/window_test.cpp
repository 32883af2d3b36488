// The main window as the platform sees it: geometry, the start signal, clicks, keys, resizing
// and the end of the modal run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/cards.h"
#include "fault_switch.h"
#include "gdi_handle_table.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool visible;
    bool foreground;
};

std::vector<Received> received;
HWND recordedWindow = nullptr;

std::int32_t RecordingCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    received.push_back({message, wParam, lParam, window && IsWindowVisible(window) != FALSE,
                        window && GetForegroundWindow() == window});
    recordedWindow = window;
    return 0;
}

std::vector<Received> Commands()
{
    std::vector<Received> commands;
    for (const Received& r : received) {
        if (r.message == WM_COMMAND) commands.push_back(r);
    }
    return commands;
}

class WindowTest : public MainWindowTest {
protected:
    void Start()
    {
        received.clear();
        StartMainWindow(window, RecordingCallback);
        PumpPending();
    }
};

TEST_F(WindowTest, ClientAreaAndSurfacesHaveTheirPixelPlaces)
{
    RECT units{0, 0, 4, 8};
    MapDialogRect(window, &units);
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 13);

    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 747);
    EXPECT_EQ(client.bottom, 465);

    struct Place {
        std::int32_t id;
        LONG x, y, width, height;
    };
    const Place places[] = {
        {ID_FOUNDATION_BASTOS, 38, 24, 100, 139}, {ID_FOUNDATION_COPAS, 152, 24, 100, 139},
        {ID_FOUNDATION_ESPADAS, 266, 24, 100, 139}, {ID_FOUNDATION_OROS, 380, 24, 100, 139},
        {ID_STOCK, 38, 283, 100, 138},            {ID_WASTE, 152, 284, 100, 139},
        {ID_INFO_PANEL, 497, 3, 243, 449},
    };
    HWND previous = nullptr;
    for (const Place& place : places) {
        const RECT rect = SurfaceRect(window, place.id);
        EXPECT_EQ(rect.left, place.x) << place.id;
        EXPECT_EQ(rect.top, place.y) << place.id;
        EXPECT_EQ(rect.right - rect.left, place.width) << place.id;
        EXPECT_EQ(rect.bottom - rect.top, place.height) << place.id;
        HWND control = GetDlgItem(window, place.id);
        // Created in id order: each one follows the previous in the z-order.
        if (previous) {
            EXPECT_EQ(GetWindow(previous, GW_HWNDNEXT), control) << place.id;
        }
        previous = control;
    }
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"Solitario Brevan");
}

// The styles each window must have, as numbers: the documented values of the platform's style
// bits, written out here rather than taken from the program's headers.
constexpr DWORD POPUP = 0x80000000, CHILD = 0x40000000, VISIBLE = 0x10000000;
constexpr DWORD CLIP_SIBLINGS = 0x04000000, CAPTION = 0x00C00000 /* border and dialog frame */;
constexpr DWORD SYSTEM_MENU = 0x00080000, THICK_FRAME = 0x00040000, MINIMIZE_BOX = 0x00020000;
constexpr DWORD DIALOG_CENTER = 0x0800, DIALOG_MODAL_FRAME = 0x0080, DIALOG_SET_FONT = 0x0040;
constexpr DWORD DIALOG_NO_FAIL_CREATE = 0x0010, DIALOG_3D_LOOK = 0x0004;
constexpr DWORD STATIC_NOTIFY = 0x0100, STATIC_OWNER_DRAW = 0x000D;
constexpr DWORD EX_DIALOG_MODAL_FRAME = 0x00000001, EX_WINDOW_EDGE = 0x00000100;
constexpr DWORD EX_CONTROL_PARENT = 0x00010000;

// A popup with a caption, a system menu, a sizing frame and a minimize box but no maximize box,
// centred, with the dialog font and a modal frame. Created hidden: the start shows it.
constexpr DWORD MAIN_WINDOW_STYLE = POPUP | CLIP_SIBLINGS | CAPTION | SYSTEM_MENU | THICK_FRAME | MINIMIZE_BOX |
                                    DIALOG_CENTER | DIALOG_MODAL_FRAME | DIALOG_SET_FONT |
                                    DIALOG_NO_FAIL_CREATE | DIALOG_3D_LOOK;
static_assert(MAIN_WINDOW_STYLE == 0x84CE08D4, "the bits above, added up by hand");
// Tab and the arrows move among its children. The platform sets the control-parent bit on every
// top-level dialog and the 3-D look on every dialog, whether the template asks or not, so those two
// show no fault of the template; it adds the modal frame for a template's modal frame, and the edge
// for a window with a frame.
constexpr DWORD MAIN_WINDOW_EX_STYLE = EX_CONTROL_PARENT | EX_DIALOG_MODAL_FRAME | EX_WINDOW_EDGE;
// Each surface: a visible owner-drawn static child that reports its clicks.
constexpr DWORD SURFACE_STYLE = CHILD | VISIBLE | STATIC_NOTIFY | STATIC_OWNER_DRAW;
static_assert(SURFACE_STYLE == 0x5000010D, "the bits above, added up by hand");
constexpr DWORD SURFACE_EX_STYLE = 0;

::testing::AssertionResult HasStyles(HWND window, DWORD style, DWORD exStyle)
{
    const auto actualStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto actualExStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    if (actualStyle == style && actualExStyle == exStyle) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "style %08lX, expected %08lX (bits %08lX differ); extended %08lX, expected %08lX",
                  static_cast<unsigned long>(actualStyle), static_cast<unsigned long>(style),
                  static_cast<unsigned long>(actualStyle ^ style), static_cast<unsigned long>(actualExStyle),
                  static_cast<unsigned long>(exStyle));
    return ::testing::AssertionFailure() << text;
}

TEST_F(WindowTest, EveryWindowHasItsStylesBeforeAndAfterTheStart)
{
    struct Case {
        const char* what;
        std::int32_t id;  // 0: the main window
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {
        {"main window", 0, MAIN_WINDOW_STYLE, MAIN_WINDOW_EX_STYLE},
        {"foundation of bastos", ID_FOUNDATION_BASTOS, SURFACE_STYLE, SURFACE_EX_STYLE},
        {"foundation of copas", ID_FOUNDATION_COPAS, SURFACE_STYLE, SURFACE_EX_STYLE},
        {"foundation of espadas", ID_FOUNDATION_ESPADAS, SURFACE_STYLE, SURFACE_EX_STYLE},
        {"foundation of oros", ID_FOUNDATION_OROS, SURFACE_STYLE, SURFACE_EX_STYLE},
        {"stock", ID_STOCK, SURFACE_STYLE, SURFACE_EX_STYLE},
        {"waste", ID_WASTE, SURFACE_STYLE, SURFACE_EX_STYLE},
        {"information panel", ID_INFO_PANEL, SURFACE_STYLE, SURFACE_EX_STYLE},
    };
    for (bool started : {false, true}) {
        if (started) Start();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (started ? ", started" : ", before the start"));
            HWND which = c.id == 0 ? window : GetDlgItem(window, c.id);
            ASSERT_NE(which, nullptr);
            // Only the main window changes at the start: it is shown.
            const DWORD shown = c.id == 0 && started ? VISIBLE : 0;
            EXPECT_TRUE(HasStyles(which, c.style | shown, c.exStyle));
        }
    }
}

TEST_F(WindowTest, OpensCentredInTheWorkArea)
{
    RECT work{}, frame{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &frame);
    const LONG left = frame.left - work.left, right = work.right - frame.right;
    const LONG top = frame.top - work.top, bottom = work.bottom - frame.bottom;
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_LE(std::abs(top - bottom), 1);
}

TEST_F(WindowTest, EverySurfaceStartsTableGreen)
{
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
        const RECT rect = SurfaceRect(window, id);
        for (POINT p : {POINT{0, 0}, POINT{rect.right - rect.left - 1, rect.bottom - rect.top - 1},
                        POINT{20, 40}}) {
            EXPECT_EQ(SurfacePixel(id, p.x, p.y), TABLE_GREEN) << id;
        }
    }
}

TEST_F(WindowTest, StartSignalComesBeforeTheWindowIsShown)
{
    Start();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(received[0].wParam, reinterpret_cast<WPARAM>(window));
    EXPECT_EQ(received[0].lParam, 0);
    EXPECT_FALSE(received[0].visible);
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(received[1].lParam), 747);
    EXPECT_EQ(HIWORD(received[1].lParam), 465);
    EXPECT_FALSE(received[1].visible);
    EXPECT_TRUE(IsWindowVisible(window));
    int initDialogs = 0;
    for (const Received& r : received) {
        EXPECT_NE(r.message, static_cast<UINT>(WM_ACTIVATE));
        initDialogs += r.message == WM_INITDIALOG;
    }
    EXPECT_EQ(initDialogs, 1);
}

// The player starts the game to play it: the window takes the foreground from the window it was
// started from, while still hidden, before the start signal. Showing the window activates it too,
// and under Wine that alone brings it to the foreground by the end of the start: only the look at
// the start signal tells the two apart.
TEST_F(WindowTest, StartBringsTheWindowToTheForegroundWhileHidden)
{
    HWND startedFrom = CreateWindowExW(0, L"STATIC", L"started from", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(startedFrom, nullptr);
    SetForegroundWindow(startedFrom);
    PumpPending();
    ASSERT_EQ(GetForegroundWindow(), startedFrom) << "the test needs another window in front first";
    Start();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_FALSE(received[0].visible);
    EXPECT_TRUE(received[0].foreground) << "at the start signal";
    EXPECT_EQ(GetForegroundWindow(), window) << "after the start";
    EXPECT_EQ(GetActiveWindow(), window);
    DestroyWindow(startedFrom);
}

TEST_F(WindowTest, ClicksNotifyWithTheSurfaceIdAndTakeTheFocus)
{
    Start();
    HWND stock = GetDlgItem(window, ID_STOCK);
    const LPARAM inside = MAKELPARAM(50, 50);

    received.clear();
    SendMessageW(stock, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(stock, WM_LBUTTONUP, 0, inside);
    std::vector<Received> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), ID_STOCK);
    EXPECT_EQ(HIWORD(commands[0].wParam), STN_CLICKED);
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(stock));
    EXPECT_EQ(GetFocus(), stock);

    // The platform turns the second press of a double click into WM_LBUTTONDBLCLK.
    received.clear();
    HWND waste = GetDlgItem(window, ID_WASTE);
    SendMessageW(waste, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageW(waste, WM_LBUTTONUP, 0, inside);
    SendMessageW(waste, WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
    SendMessageW(waste, WM_LBUTTONUP, 0, inside);
    commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(ID_WASTE, STN_CLICKED));
    EXPECT_EQ(commands[1].wParam, MAKEWPARAM(ID_WASTE, STN_DBLCLK));

    received.clear();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(WindowTest, EnterEscapeAndTabDoNothing)
{
    Start();
    for (const FocusCase& where : FocusCases(window)) {
        SCOPED_TRACE(where.what);
        ASSERT_TRUE(FocusOn(window, where));
        received.clear();
        for (WPARAM key : {VK_RETURN, VK_ESCAPE, VK_TAB}) PressKey(window, where.keysTo, key);
        EXPECT_TRUE(IsWindow(window));
        EXPECT_EQ(GetFocus(), where.focus);
        // A surface takes every key itself. Anywhere else the dialog manager turns Enter and Esc
        // into IDOK and IDCANCEL, and nothing acts on them.
        std::vector<WPARAM> commands;
        for (const Received& r : Commands()) commands.push_back(r.wParam);
        if (where.onSurface) {
            EXPECT_TRUE(commands.empty());
        } else {
            EXPECT_EQ(commands, (std::vector<WPARAM>{IDOK, IDCANCEL}));
        }
    }
}

TEST_F(WindowTest, ResizingMovesNothingAndTheNewAreaIsGreen)
{
    Start();
    const RECT before = SurfaceRect(window, ID_INFO_PANEL);
    RECT frame{};
    GetWindowRect(window, &frame);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 120, frame.bottom - frame.top + 90,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    const RECT after = SurfaceRect(window, ID_INFO_PANEL);
    EXPECT_TRUE(EqualRect(&before, &after));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_GE(client.right, 747 + 100);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowDc dc(window);
    const Colour corner = GetPixel(dc.Get(), client.right - 5, client.bottom - 5);
    const Colour belowPiles = GetPixel(dc.Get(), 100, 450);
    EXPECT_EQ(corner, TABLE_GREEN);
    EXPECT_EQ(belowPiles, TABLE_GREEN);
}

TEST_F(WindowTest, CoveredSurfacesRepaintFromTheirPictures)
{
    Start();
    SelectSurface(ID_WASTE);
    SetColours(COLOUR_DEFAULT, PALE_YELLOW);
    ClearSurface();
    received.clear();
    HWND waste = GetDlgItem(window, ID_WASTE);
    InvalidateRect(waste, nullptr, TRUE);
    UpdateWindow(waste);
    EXPECT_EQ(ScreenPixel(window, ID_WASTE, 10, 10), PALE_YELLOW);
    EXPECT_EQ(ScreenPixel(window, ID_STOCK, 10, 10), TABLE_GREEN);
    // The picture comes back from the surface itself: no command reaches the game.
    bool drawn = false;
    for (const Received& r : received) {
        EXPECT_NE(r.message, static_cast<UINT>(WM_COMMAND));
        drawn = drawn || r.message == WM_DRAWITEM;
    }
    EXPECT_TRUE(drawn);
}

// A run that the message under test failed to end is ended from outside, so that the test fails
// instead of waiting for ever.
constexpr UINT STALLED_RUN_MS = 10000;
bool runStalled = false;

void CALLBACK EndStalledRun(HWND window, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(window, timer);
    runStalled = true;
    DestroyWindow(window);
}

// The platform may set the low four bits of a system command for its own use: a close is a close
// whatever they hold.
TEST_F(WindowTest, CloseCommandEndsTheRunWithResultZero)
{
    const std::pair<const char*, WPARAM> closes[] = {
        {"SC_CLOSE", SC_CLOSE},
        {"SC_CLOSE with low bits set", SC_CLOSE | 2},
    };
    for (const auto& [what, command] : closes) {
        SCOPED_TRACE(what);
        if (!IsWindow(window)) window = CreateMainWindow(nullptr);
        Start();
        received.clear();
        PostMessageW(window, WM_SYSCOMMAND, command, 0);
        runStalled = false;
        SetTimer(window, 1, STALLED_RUN_MS, EndStalledRun);
        EXPECT_EQ(RunMainWindow(window), 0);
        EXPECT_FALSE(runStalled) << "the command left the window open";
        EXPECT_FALSE(IsWindow(window));
        bool sawClose = false, sawDestroy = false;
        for (const Received& r : received) {
            sawClose = sawClose || r.message == WM_CLOSE;
            sawDestroy = sawDestroy || r.message == WM_DESTROY;
        }
        EXPECT_TRUE(sawClose);
        EXPECT_TRUE(sawDestroy);
    }
}

// taskkill without /f and Task Manager's End task post WM_CLOSE: the run ends as by the close box.
// The WM_CLOSE that EndMainWindow sends on its way is not taken for another one.
TEST_F(WindowTest, CloseFromOutsideEndsTheRunWithResultZero)
{
    Start();
    received.clear();
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 2000)) << "the window stays";
    EXPECT_EQ(RunMainWindow(window), 0);
    int closes = 0, destroys = 0;
    for (const Received& r : received) {
        closes += r.message == WM_CLOSE;
        destroys += r.message == WM_DESTROY;
    }
    EXPECT_EQ(closes, 2) << "the one from outside, then EndMainWindow's";
    EXPECT_EQ(destroys, 1);
}

// A move or a size of the window runs the platform's loop, which reads the queue itself and
// dispatches a close from outside from inside: the run must still end, and leave no quit message
// behind for a later loop of the thread (a later window's prompt) to meet, with or without a loop.
void CALLBACK EndStalledLoop(HWND, UINT, UINT_PTR, DWORD)
{
    runStalled = true;
    PostQuitMessage(0);  // the platform's loop that still waits ends on it, one loop a tick
}

TEST_F(WindowTest, ACloseDuringAMoveOrSizeEndsTheRunAndLeavesNoQuitBehind)
{
    struct Case {
        const char* what;
        WPARAM command;
        int times;
    };
    const Case cases[] = {
        {"nothing", 0, 0}, {"a move", SC_MOVE, 1}, {"a size", SC_SIZE, 1}, {"a move inside a move", SC_MOVE, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!IsWindow(window)) window = CreateMainWindow(nullptr);
        Start();
        for (int i = 0; i < c.times; ++i) PostMessageW(window, WM_SYSCOMMAND, c.command, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        runStalled = false;
        // A thread's timer: one of the window's would go with it.
        const UINT_PTR timer = SetTimer(nullptr, 0, STALLED_RUN_MS, EndStalledLoop);
        EXPECT_EQ(RunMainWindow(window), 0);
        KillTimer(nullptr, timer);
        EXPECT_FALSE(runStalled) << "the close left the platform's loop waiting";
        EXPECT_FALSE(IsWindow(window));
        MSG quit;
        EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit message was left behind";
    }
}

// Any program can rewrite the window's storage. What the window keeps is not kept there, and the
// dialog procedure that the dialog manager calls from there is put back before it is called.
int rogueCalls = 0;

INT_PTR CALLBACK RogueDialogProcedure(HWND, UINT, WPARAM, LPARAM)
{
    ++rogueCalls;
    return FALSE;
}

TEST_F(WindowTest, RewrittenWindowStorageLeavesTheWindowItsOwn)
{
    constexpr LONG_PTR UNMAPPED_ADDRESS = 0x10;  // the first 64 KiB are never mapped
    struct Case {
        const char* what;
        int index;
        LONG_PTR value;
    };
    const Case cases[] = {
        {"DWLP_USER, an unmapped address", DWLP_USER, UNMAPPED_ADDRESS},
        {"DWLP_USER, 0", DWLP_USER, 0},
        {"DWLP_DLGPROC, another procedure", DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(RogueDialogProcedure)},
        {"DWLP_DLGPROC, 0", DWLP_DLGPROC, 0},
    };
    Start();
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowLongPtrW(window, c.index, c.value);
        received.clear();
        rogueCalls = 0;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_STOCK, STN_CLICKED), 0);
        EXPECT_EQ(Commands().size(), 1u) << "the controller's callback no longer hears the window";
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(window, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc.Get()), reinterpret_cast<LPARAM>(window)));
        LOGBRUSH made{};
        EXPECT_TRUE(brush && GetObjectW(brush, sizeof made, &made)) << "no brush for the background";
        EXPECT_EQ(made.lbColor, TABLE_GREEN);
        EXPECT_EQ(rogueCalls, 0);
    }
}

TEST_F(WindowTest, EndMainWindowStoresItsResult)
{
    Start();
    PostMessageW(window, WM_NULL, 0, 0);
    received.clear();
    EndMainWindow(window, 7);
    EXPECT_EQ(RunMainWindow(window), 7);
    int closes = 0;
    for (const Received& r : received) closes += r.message == WM_CLOSE;
    EXPECT_EQ(closes, 1);
}

// Another program can post or send any value where a message names a device context. The
// platform's own messages always carry a real one; a value that is none must reach no drawing
// call, in the game or in the default handling (Wine's gdi32 page-faults on this one, whose type
// bits read as a metafile DC's).
TEST_F(WindowTest, MessagesNamingNoDeviceContextDrawNothingAndCrashNothing)
{
    Start();
    constexpr WPARAM NOT_A_DC = 0x00660000;
    constexpr LPARAM PRINT_EVERYTHING = PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN;
    const UINT messages[] = {WM_ERASEBKGND,      WM_ICONERASEBKGND, WM_PAINT,
                             WM_PRINT,           WM_PRINTCLIENT,    WM_CTLCOLORMSGBOX,
                             WM_CTLCOLOREDIT,    WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                             WM_CTLCOLORDLG,     WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC};
    std::vector<HWND> targets{window};
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
        targets.push_back(GetDlgItem(window, id));
    }
    for (HWND target : targets) {
        for (UINT message : messages) {
            SendMessageW(target, message, NOT_A_DC, PRINT_EVERYTHING);
            PostMessageW(target, message, NOT_A_DC, PRINT_EVERYTHING);
            PumpPending();
        }
    }
    ASSERT_TRUE(IsWindow(window));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowDc dc(window);
    EXPECT_EQ(GetPixel(dc.Get(), 10, 10), TABLE_GREEN);
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
        EXPECT_EQ(SurfacePixel(id, 20, 40), TABLE_GREEN) << id;
        EXPECT_EQ(ScreenPixel(window, id, 20, 40), TABLE_GREEN) << id;
    }
}

// The window's green brush is made with the window. If the platform cannot make it then, it is
// made when the background is next painted, and the background is green from then on.
TEST_F(WindowTest, ABackgroundBrushThatCouldNotBeMadeIsMadeWhenTheBackgroundIsPainted)
{
    faults::Install();
    ASSERT_TRUE(faults::Patched(faults::Function::CreateSolidBrush));
    DestroyWindow(window);
    faults::Arm({faults::Function::CreateSolidBrush, 0, 1, false});  // the window's, made first
    window = CreateMainWindow(nullptr);
    faults::Disarm();
    ASSERT_EQ(faults::Fired(), 1);
    Start();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowDc dc(window);
    EXPECT_EQ(GetPixel(dc.Get(), 10, 10), TABLE_GREEN);
}

// Another program can have the whole window repainted (RedrawWindow with erase, on all children).
// The window's erase and the surfaces' paints then come in no fixed order; the erase must not
// paint over a surface that has already painted itself, or the surface shows green until the
// game draws it again.
DWORD WINAPI RedrawFromOutside(void* window)
{
    RedrawWindow(static_cast<HWND>(window), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 0;
}

TEST_F(WindowTest, ARepaintAskedFromAnotherThreadLeavesEverySurfaceShowingItsPicture)
{
    constexpr int ROUNDS = 30;
    Start();
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
        SelectSurface(id);
        SetColours(COLOUR_DEFAULT, PALE_YELLOW);
        ClearSurface();
    }
    PumpPending();
    int greenSurfaces = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        HANDLE thread = CreateThread(nullptr, 0, RedrawFromOutside, window, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) PumpPending();
        CloseHandle(thread);
        PumpPending();
        for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_INFO_PANEL; ++id) {
            HWND control = GetDlgItem(window, id);
            WindowDc dc(control);  // what the screen shows, without asking for a paint first
            greenSurfaces += GetPixel(dc.Get(), 20, 40) == TABLE_GREEN ? 1 : 0;
        }
    }
    EXPECT_EQ(greenSurfaces, 0) << "surfaces painted over by the window's background, in " << ROUNDS << " rounds";
}

// The surfaces draw with the window's font in their device contexts until their own end.
WNDPROC panelProc = nullptr;
HGDIOBJ windowFont = nullptr;
DWORD windowFontAtPanelEnd = 0;

LRESULT CALLBACK WatchingTheWindowFont(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCDESTROY) windowFontAtPanelEnd = GetObjectType(windowFont);
    return CallWindowProcW(panelProc, control, message, wParam, lParam);
}

TEST_F(WindowTest, WindowsFontGoesWithTheWindowAfterItsSurfaces)
{
    windowFont = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    ASSERT_EQ(GetObjectType(windowFont), static_cast<DWORD>(OBJ_FONT));
    HWND panel = GetDlgItem(window, ID_INFO_PANEL);
    panelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(panel, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingTheWindowFont)));
    windowFontAtPanelEnd = 0;
    DestroyWindow(window);
    EXPECT_EQ(windowFontAtPanelEnd, static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GetObjectType(windowFont), 0u);
}

// The soak counts a running game's GDI objects from outside, in the handle table: it agrees with
// the count these tests make from inside, object for object and type by type.
TEST_F(WindowTest, TheGdiHandleTableCountsWhatTheProcessHolds)
{
    constexpr int BRUSHES = 100;
    constexpr int BRUSH_TYPE = 0x10;
    const GdiCensus before = CountGdiObjects();
    ASSERT_TRUE(before.read);
    const int heldBefore = GdiObjectsHeld();
    std::vector<OwnedBrush> brushes;
    for (int i = 0; i < BRUSHES; ++i) brushes.emplace_back(CreateSolidBrush(RGB(i, 0, 0)));
    const GdiCensus after = CountGdiObjects();
    EXPECT_EQ(after.total - before.total, BRUSHES);
    EXPECT_EQ(after.byType.at(BRUSH_TYPE) - before.byType.at(BRUSH_TYPE), BRUSHES);
    EXPECT_EQ(GdiObjectsHeld() - heldBefore, BRUSHES);
    EXPECT_STREQ(GdiTypeName(BRUSH_TYPE), "brush");
}

// Each window makes a brush, the surfaces' bitmaps and device contexts, and the dialog manager
// makes the window's font: all of them go with the window.
TEST_F(WindowTest, WindowsOpenedAndClosedLeaveNoGdiObjectBehind)
{
    const auto openAndClose = [] {
        HWND other = CreateMainWindow(nullptr);
        ASSERT_NE(other, nullptr);
        StartMainWindow(other, RecordingCallback);
        PumpPending();
        EndMainWindow(other, 0);
        PumpPending();
        EXPECT_FALSE(IsWindow(other));
    };
    openAndClose();
    const int held = GdiObjectsHeld();
    for (int i = 0; i < 20; ++i) openAndClose();
    EXPECT_EQ(GdiObjectsHeld(), held);
    mainWindow = window;
}

}  // namespace
}  // namespace solitario::testing
