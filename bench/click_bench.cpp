// Measures, on the real window, how long a stock click takes until the waste is repainted, where
// that time goes (the click's road outside drawing, the rules, each drawing operation, the repaint
// itself), and how long a deal takes with the window's event pump. Not a test: it prints figures.
// The steps are timed in turn within each round, so that a busy machine slows them all alike.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "draw/info_panel.h"
#include "draw/piles.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "ui/controller.h"
#include "ui/main_window.h"
#include "command_line.h"

using namespace solitario;

namespace {

constexpr int DEFAULT_ROUNDS = 400;
constexpr char PROGRAM[] = "click_bench";
constexpr char USAGE[] =
    "usage: click_bench [ROUNDS (400) | --one-click]\n"
    "Times a stock click on the real window, where its time goes, and a deal with the window's\n"
    "event pump, over ROUNDS rounds. --one-click makes a single stock click between two marks\n"
    "that a wineserver trace shows (bench/count_requests.sh).\n";
constexpr int DEALS = 20;
constexpr int LAST_TWO_CARD_TURN = 46;  // from here on a click may turn a single card
constexpr int CLICK_X = 50;
constexpr int CLICK_Y = 50;
constexpr int SMALL_SIDE = 10;
constexpr int PICTURE_WIDTH = 80;  // the panel's picture of the previous card
constexpr int PICTURE_HEIGHT = 111;
constexpr CardCode SAMPLE_CARD = 305;

LARGE_INTEGER frequency;

double Now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Series {
    explicit Series(const char* what) : name(what) {}
    const char* name;
    std::vector<double> samples;
    int repaints = 0;  // repaints seen in the last timed run
};

// Repaints counted where the main window receives WM_DRAWITEM; the painting itself is left to the
// window's own handling, so that counting changes nothing of what a repaint does.
int repaints = 0;

std::int32_t CountingCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) ++repaints;
    return MainDialogCallback(window, message, wParam, lParam);
}

// The copy that answers WM_DRAWITEM, alone, on a window DC clipped to `update`.
void PaintOnly(HWND control, const RECT& update)
{
    const WindowDc dc(control);
    IntersectClipRect(dc.Get(), update.left, update.top, update.right, update.bottom);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = control;
    item.hDC = dc.Get();
    GetClientRect(control, &item.rcItem);
    PaintSurface(item);
}

template <typename Step>
void Time(Series& series, Step step)
{
    repaints = 0;
    const double start = Now();
    step();
    series.samples.push_back(Now() - start);
    series.repaints = repaints;
}

void Report(Series& series)
{
    std::vector<double>& s = series.samples;
    std::sort(s.begin(), s.end());
    const double median = s[s.size() / 2];
    const double p99 = s[std::min(s.size() - 1, s.size() * 99 / 100)];
    std::printf("  %-44s median %7.3f ms  p99 %7.3f ms  repaints %2d\n", series.name, median, p99,
                series.repaints);
}

// Lets the window handle what the X server sent meanwhile, as the modal loop would.
void Drain()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void SetLeftButton(bool down)
{
    constexpr BYTE KEY_DOWN = 0x80;
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_LBUTTON] = down ? keys[VK_LBUTTON] | KEY_DOWN : keys[VK_LBUTTON] & ~KEY_DOWN;
    SetKeyboardState(keys);
}

// A player's click: the game takes a press as one only while the thread's input shows the button
// down.
void Click(HWND control)
{
    SetLeftButton(true);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(CLICK_X, CLICK_Y));
    SetLeftButton(false);
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(CLICK_X, CLICK_Y));
}

void DrawPanelText()
{
    SetColours(BLACK, TABLE_GREEN);
    SetTextPosition(29, 106);
    PrintText("Ultima Carta Cogida ");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc > 2) return solitario::testing::Refuse(PROGRAM, "takes one argument at most");
    const bool oneClick = first == "--one-click";
    int rounds = DEFAULT_ROUNDS;
    unsigned long long number = 0;
    if (!first.empty() && !oneClick) {
        if (!solitario::testing::ParseNumber(argv[1], 1, INT_MAX, number)) {
            return solitario::testing::Refuse(PROGRAM, "wants a number of rounds from 1 up or --one-click, not '" +
                                                           first + "'");
        }
        rounds = static_cast<int>(number);
    }
    QueryPerformanceFrequency(&frequency);
    HWND window = CreateMainWindow(nullptr);
    StartMainWindow(window, CountingCallback);
    HWND stock = GetDlgItem(window, ID_STOCK);
    HWND ignored = GetDlgItem(window, ID_FOUNDATION_BASTOS);
    HWND panel = GetDlgItem(window, ID_INFO_PANEL);
    DrawingSurface* panelSurface = SurfaceOf(panel);
    const RECT small{0, 0, SMALL_SIDE, SMALL_SIDE};
    const RECT wholePanel{0, 0, panelSurface->pixels.cx, panelSurface->pixels.cy};

    if (oneClick) {
        Drain();
        SetWindowTextW(stock, L"click begins");
        Click(stock);
        SetWindowTextW(stock, L"click ends");
        DestroyWindow(window);
        return 0;
    }

    Series click{"stock click to waste repainted"};
    Series road{"click on a pile the controller ignores"};
    Series rules{"the rules of the click, no drawing"};
    Series panelDraw{"DrawInfoPanel, with its picture"};
    Series cardFace{"DrawCardFace on the waste"};
    Series clear{"ClearSurface of the panel"};
    Series frame{"DrawRoundedBox, the panel's frame"};
    Series text{"SelectFont + SetColours + one PrintText"};
    Series load{"LoadCardBitmap 80 x 111 + ReleaseBitmap"};
    Series copy{"CopyBitmap 80 x 111 onto the panel"};
    Series showSmall{"repaint of 10 x 10 pixels of the panel"};
    Series showWhole{"repaint of the whole panel"};
    Series paintSmall{"  the copy from the backing bitmap, 10 x 10"};
    Series paintWhole{"  the copy from the backing bitmap, whole"};

    int done = 0;
    while (done < rounds) {
        Drain();
        if (CurrentGame().passEnded != 0 || CurrentGame().position >= LAST_TWO_CARD_TURN) {
            RestartGame();  // keeps every measured click a two-card turn
            continue;
        }
        ++done;
        Time(click, [&] { Click(stock); });
        Click(ignored);  // the focus moves there once; a player's clicks on one pile keep it
        Time(road, [&] { Click(ignored); });
        GameState copyOfGame = CurrentGame();
        NullView nothing;
        Time(rules, [&] { TurnStockCards(copyOfGame, nothing); });
        Time(panelDraw, [&] { DrawInfoPanel(CurrentGame()); });
        Time(cardFace, [&] { DrawCardFace(ID_WASTE, SAMPLE_CARD); });

        SelectSurface(ID_INFO_PANEL);
        Time(clear, [&] {
            SetColours(COLOUR_DEFAULT, TABLE_GREEN);
            ClearSurface();
        });
        Time(frame, [&] { DrawRoundedBox(0, 0, 162, 276, 10, BLACK, TABLE_GREEN); });
        Time(text, [&] {
            SelectFont("Arial", 12, FONT_BOLD);
            DrawPanelText();
        });
        BitmapImage image;
        Time(load, [&] {
            BitmapImage loaded = LoadCardBitmap("#305", PICTURE_WIDTH, PICTURE_HEIGHT);
            ReleaseBitmap(loaded);
        });
        image = LoadCardBitmap("#305", PICTURE_WIDTH, PICTURE_HEIGHT);
        Time(copy, [&] { CopyBitmap(image, 64, 166); });
        ReleaseBitmap(image);

        Time(showSmall, [&] { ShowChange(*panelSurface, small); });
        Time(paintSmall, [&] { PaintOnly(panel, small); });
        Time(showWhole, [&] { ShowChange(*panelSurface, wholePanel); });
        Time(paintWhole, [&] { PaintOnly(panel, wholePanel); });
        DrawInfoPanel(CurrentGame());
        SetFocus(stock);
    }
    std::printf("Per stock click (%d rounds; a click redraws the panel three times and the waste once):\n",
                rounds);
    for (Series* s : {&click, &road, &rules, &panelDraw, &cardFace}) Report(*s);
    std::printf("Drawing operations on the panel:\n");
    for (Series* s : {&clear, &frame, &text, &load, &copy}) Report(*s);
    std::printf("The repaint itself:\n");
    for (Series* s : {&showSmall, &paintSmall, &showWhole, &paintWhole}) Report(*s);

    Series deals{"deal with the window's event pump"};
    GameState game;
    for (int i = 0; i < DEALS; ++i) Time(deals, [&] { NewGame(game, PumpEvents); });
    Report(deals);
    DestroyWindow(window);
    return 0;
}
