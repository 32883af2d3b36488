#include "ui/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/cards.h"
#include "draw/dc_messages.h"
#include "draw/gdi.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "ui/controller.h"
#include "ui/dialog_template.h"
#include "ui/platform_loops.h"
#include "ui/timer_callback_guard.h"

namespace solitario {

HWND mainWindow = nullptr;

namespace {

constexpr const char* MAIN_WINDOW_CAPTION = "Solitario Brevan";
constexpr DWORD COMMON_CONTROLS_AT_PROGRAM_MAIN =
    ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_INTERNET_CLASSES;
static_assert(COMMON_CONTROLS_AT_PROGRAM_MAIN == 0x9FF);
constexpr DWORD INIT_COMMON_CONTROLS_EX_SIZE = 8;
constexpr WPARAM SYSTEM_COMMAND_BITS = 0xFFF0;  // the low four bits of a system command are the platform's

struct SurfacePlace {
    std::int32_t id;
    int x, y, width, height;  // dialog units
};

// The stock sits one unit higher than the waste: converted edge by edge, it comes out a pixel
// shorter than the other piles.
constexpr SurfacePlace SURFACE_PLACES[] = {
    {ID_FOUNDATION_BASTOS, 25, 15, 67, 85},  {ID_FOUNDATION_COPAS, 101, 15, 67, 85},
    {ID_FOUNDATION_ESPADAS, 177, 15, 67, 85}, {ID_FOUNDATION_OROS, 253, 15, 67, 85},
    {ID_STOCK, 25, 174, 67, 85},             {ID_WASTE, 101, 175, 67, 85},
    {ID_INFO_PANEL, 331, 2, 162, 276},
};

// What the main window keeps while it exists; freed at WM_NCDESTROY.
struct WindowBookkeeping {
    HWND window = nullptr;
    Colour background = TABLE_GREEN;
    OwnedBrush backgroundBrush;
    Colour text = 0;
    DialogCallback callback = nullptr;
    // The font the dialog manager made from the template. Its own clean-up would delete it, but
    // it runs only when WM_NCDESTROY is left to it, and this window answers that message itself.
    // The surfaces, the only other users, are destroyed before their parent gets WM_NCDESTROY.
    OwnedFont dialogFont;
    // The dialog manager's own window procedure, which the guard passes every message on to, and
    // the dialog procedure as the window gave it back once MainWindowProc was set.
    WNDPROC dialogManager = nullptr;
    LONG_PTR dialogProcedure = 0;
};

// One record per main window, kept in the program's own memory: any program can rewrite a
// window's storage (DWLP_USER among it), and a pointer read back from there would be whatever it
// wrote.
std::vector<std::unique_ptr<WindowBookkeeping>> bookkeeping;

std::int32_t modalResult = 0;
HWND activeDialog = nullptr;
HWND ending = nullptr;  // the window whose EndMainWindow is sending its WM_CLOSE

WindowBookkeeping* BookkeepingOf(HWND window)
{
    for (const auto& book : bookkeeping) {
        if (book->window == window) return book.get();
    }
    return nullptr;
}

void ForgetBookkeeping(HWND window)
{
    bookkeeping.erase(std::remove_if(bookkeeping.begin(), bookkeeping.end(),
                                     [window](const auto& book) { return book->window == window; }),
                      bookkeeping.end());
}

// Keeps the erase of the window's background off its surfaces. The window has no
// WS_CLIPCHILDREN: its erase would paint over them, and when it comes after their own paints
// (another thread's RedrawWindow orders them so) they would show green until drawn again. A
// surface paints every pixel of its own.
void KeepEraseOffSurfaces(HWND window, HDC dc)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!SurfaceOf(child) || !IsWindowVisible(child)) continue;
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
    }
}

INT_PTR DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled as done: there is nothing to draw into, and the dialog manager's own handling would
    // draw into it all the same.
    if (NamesNoDeviceContext(message, wParam)) return TRUE;
    WindowBookkeeping* book = BookkeepingOf(window);
    switch (message) {
    case WM_DRAWITEM:
        // The platform asks from this thread. A request sent from another thread, or from another
        // program through it, names a DC and a rectangle that are not the surface's to trust.
        if (InSendMessage()) return TRUE;
        return PaintSurface(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_ERASEBKGND:
        KeepEraseOffSurfaces(window, reinterpret_cast<HDC>(wParam));
        return FALSE;  // the dialog manager fills the rest with the brush of WM_CTLCOLORDLG
    case WM_CTLCOLORDLG:
        if (!book) return FALSE;
        // A brush that could not be made with the window is made when the background is next
        // painted: otherwise it would stay the dialog manager's grey for the life of the window.
        if (!book->backgroundBrush) book->backgroundBrush = OwnedBrush(CreateSolidBrush(book->background));
        if (!book->backgroundBrush) return FALSE;
        SetTextColor(reinterpret_cast<HDC>(wParam), book->text);
        SetBkColor(reinterpret_cast<HDC>(wParam), book->background);
        return reinterpret_cast<INT_PTR>(book->backgroundBrush.Get());
    case WM_SYSCOMMAND:
        if ((wParam & SYSTEM_COMMAND_BITS) != SC_CLOSE) return FALSE;
        EndMainWindow(window, 0);
        return TRUE;
    case WM_CLOSE:
        // A polite close from outside (taskkill without /f, End task) ends the run as the close box
        // does; left to the dialog manager it would become IDCANCEL, which Escape makes too and
        // nothing acts on. The WM_CLOSE that EndMainWindow sends is its own.
        if (window != ending) EndMainWindow(window, 0);
        return TRUE;
    case WM_NCDESTROY:
        ForgetBookkeeping(window);
        EndPlatformLoops();
        return TRUE;
    default:
        return FALSE;
    }
}

// The main window's procedure, in front of the dialog manager's. The dialog manager calls the
// procedure it finds in DWLP_DLGPROC, and under Wine another program can write there (the write
// is passed on to this thread): it is put back to MainWindowProc before the dialog manager reads
// it. Every message is handled in a scope in which a platform loop may run.
LRESULT CALLBACK DialogManagerGuard(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const PlatformLoopScope scope;
    WNDPROC dialogManager = DefDlgProcW;
    if (WindowBookkeeping* book = BookkeepingOf(window)) {
        if (GetWindowLongPtrW(window, DWLP_DLGPROC) != book->dialogProcedure) {
            SetWindowLongPtrW(window, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(MainWindowProc));
            book->dialogProcedure = GetWindowLongPtrW(window, DWLP_DLGPROC);
        }
        if (book->dialogManager) dialogManager = book->dialogManager;
    }
    // The record may be gone when the call returns (WM_NCDESTROY frees it).
    return CallWindowProcW(dialogManager, window, message, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return FALSE;  // sent during creation, before any callback is attached
    case WM_ACTIVATE:
        activeDialog = LOWORD(wParam) == WA_INACTIVE ? nullptr : window;
        return FALSE;
    default:
        break;
    }
    if (const WindowBookkeeping* book = BookkeepingOf(window); book && book->callback) {
        const std::int32_t handled = book->callback(window, message, wParam, lParam);
        if (handled != 0) {
            if (GetWindowLongPtrW(window, DWLP_MSGRESULT) == 0) {
                SetWindowLongPtrW(window, DWLP_MSGRESULT, handled);
            }
            return handled;
        }
    }
    return DefaultHandling(window, message, wParam, lParam);
}

HWND CreateMainWindow(HWND parent)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND window = CreateDialogIndirectParamW(instance, MainWindowTemplate(), parent, MainWindowProc, 0);
    if (!window) return nullptr;
    SetWindowTextW(window, FromWindows1252(MAIN_WINDOW_CAPTION).c_str());
    const auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    mainWindow = window;

    auto book = std::make_unique<WindowBookkeeping>();
    book->window = window;
    book->text = GetSysColor(COLOR_WINDOWTEXT);
    book->backgroundBrush = OwnedBrush(CreateSolidBrush(book->background));
    book->dialogFont = OwnedFont(font);
    book->dialogProcedure = GetWindowLongPtrW(window, DWLP_DLGPROC);
    book->dialogManager = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DialogManagerGuard)));
    bookkeeping.push_back(std::move(book));

    for (const SurfacePlace& place : SURFACE_PLACES) {
        CreateDrawingSurface(window, instance, place.id, place.x, place.y, place.width,
                             place.height, font);
        SelectSurface(place.id);
        SetColours(COLOUR_DEFAULT, TABLE_GREEN);
        ClearSurface();
    }
    return window;
}

void StartMainWindow(HWND window, DialogCallback callback)
{
    modalResult = 0;
    SetForegroundWindow(window);
    // The controller's start signal, sent by hand once the surfaces exist and the window is still
    // hidden: the dialog manager's own WM_INITDIALOG came during creation, before there were any
    // surfaces to draw on, and MainWindowProc drops it.
    callback(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(window), 0);
    RECT client{};
    GetClientRect(window, &client);
    callback(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    WindowBookkeeping* book = window ? BookkeepingOf(window) : nullptr;
    if (!book) return;
    book->callback = callback;
    ShowWindow(window, SW_SHOW);
}

std::int32_t RunMainWindow(HWND window)
{
    MSG message;
    // Looks, and sleeps a millisecond when there is nothing, as the deal's PumpEvents does: the
    // game takes its events one way only, at the price of a few per cent of a core while idle.
    while (IsWindow(window)) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(1);
            continue;
        }
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return modalResult;
}

std::int32_t ShowMainWindow(HWND parent)
{
    // From before the first deal, which already takes messages, to the last message taken after
    // the window has gone.
    const TimerCallbackGuard timerCallbacks;
    HWND window = CreateMainWindow(parent);
    StartMainWindow(window, MainDialogCallback);
    return window ? RunMainWindow(window) : modalResult;
}

void EndMainWindow(HWND window, std::int32_t result)
{
    modalResult = result;
    const HWND outer = std::exchange(ending, window);
    SendMessageA(window, WM_CLOSE, 0, 0);
    ending = outer;
    DestroyWindow(window);
}

HWND ActiveDialog() { return activeDialog; }

void PumpEvents()
{
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(1);
        return;
    }
    HWND dialog = activeDialog;
    if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// The arguments are those of a Windows program's main function; none is read.
std::int32_t ProgramMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // The second registration of the common controls (start-up made the first), through an
    // entry point looked up by name, so that a COMCTL32 without it still starts the game.
    if (HMODULE commonControls = LoadLibraryA("COMCTL32.DLL")) {
        using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = reinterpret_cast<InitFunction>(
            reinterpret_cast<void*>(GetProcAddress(commonControls, "InitCommonControlsEx")));
        if (init) {
            const INITCOMMONCONTROLSEX classes{INIT_COMMON_CONTROLS_EX_SIZE,
                                               COMMON_CONTROLS_AT_PROGRAM_MAIN};
            init(&classes);
        } else {
            InitCommonControls();
        }
        FreeLibrary(commonControls);
    }
    ShowMainWindow(nullptr);
    return 0;
}

}  // namespace solitario
