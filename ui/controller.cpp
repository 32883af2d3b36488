#include "ui/controller.h"

#include "draw/info_panel.h"
#include "draw/piles.h"
#include "draw/surface.h"
#include "draw/text.h"
#include "ui/main_window.h"
#include "ui/timer_resolution.h"

namespace solitario {

namespace {

constexpr const char* PROMPT_CAPTION = "Solitario Brevan";
constexpr const char* LOSS_PROMPT =
    "Solitario Incompleto ...\r\nLo Sentimos !!!\r\nQuieres volverlo a intentar?";
constexpr const char* WIN_PROMPT =
    "Solitario finalizado con exito ...\r\nEnhorabuena !!!\r\nQuieres volver a jugar?";

GameState game;
HWND savedFocus = nullptr;
// Set while a deal pumps events or a prompt is open: pile clicks that slip in then must not
// reach the rules, which would act on a half-dealt table or a finished game.
bool busy = false;

class WindowView final : public GameView {
public:
    void RefreshPanel() override { DrawInfoPanel(game); }
    void ShowOnWaste(CardCode code) override { DrawCardFace(ID_WASTE, code); }
    void ClearWaste() override { DrawEmptySlot(ID_WASTE); }
    void ShowOnFoundation(Suit suit, CardCode code) override
    {
        DrawCardFace(FoundationId(suit), code);
    }
    void ClearStock() override { DrawEmptySlot(ID_STOCK); }
    void ShowStockBack() override { DrawStockBack(); }
};

WindowView view;

void Deal()
{
    busy = true;
    {
        const FineTimerResolution fineSleeps;
        NewGame(game, PumpEvents);
    }
    busy = false;
}

void DrawEmptyTable()
{
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_FOUNDATION_OROS; ++id) DrawEmptySlot(id);
    DrawEmptySlot(ID_WASTE);
}

// Yes starts a new game; No, or a box that could not be shown (0), ends the program.
// Returns whether the window still exists.
bool Prompt(const char* text)
{
    busy = true;
    int answer;
    do {
        // Owned by the main window, which it disables while the question is open. The owner
        // also tells a window manager that the box belongs to the main window (under X, its
        // WM_TRANSIENT_FOR): without it, a click on the main window raises that window over the
        // box, and the player is left with a frozen table and no question on screen.
        answer = MessageBoxW(mainWindow, FromWindows1252(text).c_str(),
                             FromWindows1252(PROMPT_CAPTION).c_str(), MB_YESNO);
        // Wine answers Escape and the close box of a Yes/No box with IDCANCEL, which Windows
        // never does: there the player can only say Yes or No, so the question stands.
    } while (answer == IDCANCEL && IsWindow(mainWindow));
    busy = false;
    if (!IsWindow(mainWindow)) return false;
    // Under Wine with unmanaged windows the box can close leaving no window active: the main
    // window takes activation back, and with it the keys and the pile's focus.
    SetForegroundWindow(mainWindow);
    SetActiveWindow(mainWindow);
    if (answer == IDYES) {
        RestartGame();
        return true;
    }
    EndMainWindow(mainWindow, 0);
    return false;
}

void OnStockClick()
{
    if (TurnStockCards(game, view) == StockOutcome::Lost) Prompt(LOSS_PROMPT);
}

void OnWasteClick()
{
    const WasteOutcome outcome = PlayWasteCard(game, view);
    if (outcome.won) {
        DrawEmptySlot(ID_STOCK);
        DrawEmptySlot(ID_WASTE);
        if (!Prompt(WIN_PROMPT)) return;
    }
    StartNewPassIfDue(game, view);
    DrawInfoPanel(game);
}

// A click is a surface's own notification of a player's press. Other programs can post or send
// any command, with any code and any window, even while the window is minimised.
bool IsPlayersClick(std::int32_t id, WPARAM wParam, LPARAM lParam)
{
    const WORD code = HIWORD(wParam);
    const auto control = reinterpret_cast<HWND>(lParam);
    return (code == STN_CLICKED || code == STN_DBLCLK) && ReportsAPlayersPress(control) &&
           GetDlgCtrlID(control) == id;
}

void OnCommand(WPARAM wParam, LPARAM lParam)
{
    const auto id = static_cast<std::int32_t>(LOWORD(wParam));
    if (busy || (id != ID_STOCK && id != ID_WASTE) || !IsPlayersClick(id, wParam, lParam)) return;
    // The second click of a double click is a click too.
    if (id == ID_STOCK) {
        OnStockClick();
    } else {
        OnWasteClick();
    }
}

}  // namespace

void RestartGame()
{
    DrawEmptyTable();
    Deal();
    DrawInfoPanel(game);
    DrawStockBack();
}

const GameState& CurrentGame() { return game; }

std::int32_t MainDialogCallback(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        DrawEmptyTable();
        DrawStockBack();
        Deal();
        DrawInfoPanel(game);
        break;
    case WM_NCACTIVATE:
        // The pile last clicked gets the focus back when the window is active again.
        if (wParam == 0) {
            savedFocus = GetFocus();
        } else if (savedFocus) {
            SetFocus(savedFocus);
            savedFocus = nullptr;
        }
        break;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace solitario
