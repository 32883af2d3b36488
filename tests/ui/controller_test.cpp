// The play controller on the real window, driven through its surfaces: what each click draws,
// in which order, and the prompts at the end of a game.
#include <algorithm>
#include <cwchar>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/time_of_day.h"
#include "solver/autoplay.h"
#include "tests/core/game_state_fields.h"
#include "ui/controller.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

// Paints of the panel that start this low are the subtitle, the last item of every redraw.
constexpr LONG SUBTITLE_TOP_MIN = 400;

int timeMs = 0;
std::function<void()> onDeal;  // runs as the shuffle reads the clock, inside the deal

TimeOfDay TestTime()
{
    if (onDeal) onDeal();
    return TimeOfMillisecond(timeMs);
}

// What was drawn, surface by surface: consecutive paints of one pile count once, and each
// panel redraw counts once.
std::vector<std::string> drawn;
std::vector<std::string> commandsSeen;

std::string PileName(UINT id)
{
    switch (id) {
    case ID_STOCK: return "stock";
    case ID_WASTE: return "waste";
    default: return "foundation" + std::to_string(id - ID_FOUNDATION_BASTOS + 1);
    }
}

std::int32_t RecordingController(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == ID_INFO_PANEL) {
            RECT clip{};
            GetClipBox(item->hDC, &clip);
            if (clip.top >= SUBTITLE_TOP_MIN) drawn.push_back("panel");
        } else if (drawn.empty() || drawn.back() != PileName(item->CtlID)) {
            drawn.push_back(PileName(item->CtlID));
        }
    }
    if (message == WM_COMMAND) commandsSeen.push_back(std::to_string(LOWORD(wParam)));
    return MainDialogCallback(window, message, wParam, lParam);
}

// The drawing that the rules' view calls stand for, recorded the same way.
class ExpectedDrawing final : public GameView {
public:
    void RefreshPanel() override { tokens.push_back("panel"); }
    void ShowOnWaste(CardCode) override { Pile("waste"); }
    void ClearWaste() override { Pile("waste"); }
    void ShowOnFoundation(Suit suit, CardCode) override { Pile("foundation" + std::to_string(suit)); }
    void ClearStock() override { Pile("stock"); }
    void ShowStockBack() override { Pile("stock"); }
    void Pile(const std::string& name)
    {
        if (tokens.empty() || tokens.back() != name) tokens.push_back(name);
    }
    std::vector<std::string> tokens;
};

// Answers the next prompt from inside its own message loop, after looking at the world.
struct PromptAnswer {
    int button = IDNO;
    std::function<void(HWND box)> whileOpen;
    // How the box is answered; by default a click on `button`.
    std::function<void(HWND box)> respond;
    HWND skip = nullptr;  // a box that is still closing, not the one to answer
    HWND box = nullptr;
    bool seen = false;
    std::wstring text;
    bool mainWindowEnabled = true;
    HWND owner = nullptr;
};
PromptAnswer* pendingAnswer = nullptr;

void CALLBACK AnswerPrompt(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = FindWindowW(L"#32770", L"Solitario Brevan");
    if (!box || !pendingAnswer || box == pendingAnswer->skip) return;
    KillTimer(nullptr, timer);
    PromptAnswer& answer = *std::exchange(pendingAnswer, nullptr);
    answer.seen = true;
    answer.box = box;
    wchar_t text[256] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 256);  // the message text of a message box
    answer.text = text;
    answer.mainWindowEnabled = IsWindowEnabled(mainWindow) != FALSE;
    answer.owner = GetWindow(box, GW_OWNER);
    if (answer.whileOpen) answer.whileOpen(box);
    if (answer.respond) {
        answer.respond(box);
    } else {
        PostMessageW(GetDlgItem(box, answer.button), BM_CLICK, 0, 0);
    }
}

void ArmPrompt(PromptAnswer& answer)
{
    pendingAnswer = &answer;
    SetTimer(nullptr, 0, 20, AnswerPrompt);
}

// Runs a step from inside the deal's own event pump: a message to a window of the test's, posted
// again and again until the step says it is done.
constexpr UINT DEAL_STEP = WM_APP;
std::function<bool()> dealStep;

LRESULT CALLBACK DealStepProc(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DEAL_STEP && dealStep && !dealStep()) PostMessageW(target, DEAL_STEP, 0, 0);
    return DefWindowProcW(target, message, wParam, lParam);
}

HWND DealStepTarget()
{
    static const HWND target = [] {
        WNDCLASSW type{};
        type.lpfnWndProc = DealStepProc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"SolitarioDealStep";
        RegisterClassW(&type);
        return CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               type.hInstance, nullptr);
    }();
    return target;
}

void ClickSurface(std::int32_t id) { PressAsPlayer(GetDlgItem(mainWindow, id)); }

// A second press within the double-click time arrives as WM_LBUTTONDBLCLK.
void DoubleClickSurface(std::int32_t id)
{
    ClickSurface(id);
    PressAsPlayer(GetDlgItem(mainWindow, id), WM_LBUTTONDBLCLK);
}

// The table of a new game that followed the state `before`: the controller's game is the one the
// same deal gives a state never used, but for what a new game keeps of `before`.
void ExpectFreshTable(const GameState& before)
{
    GameState fresh;
    NewGame(fresh, NoPump);  // the clock reads the same time of day: the same cards
    EXPECT_EQ(DifferingFields(fresh, GameState{}), (FieldNames{"orderedDeck", "stock"}))
        << "a new deal holds the values a GameState is made with";
    EXPECT_EQ(DifferingFields(CurrentGame(), AfterNewGame(before, fresh)), FieldNames{});
    // Empty slots: a black outline on green. The stock: pale yellow inside.
    for (std::int32_t id : {ID_FOUNDATION_BASTOS, ID_FOUNDATION_COPAS, ID_FOUNDATION_ESPADAS,
                            ID_FOUNDATION_OROS, ID_WASTE}) {
        EXPECT_EQ(SurfacePixel(id, 0, 70), BLACK) << id;
        EXPECT_EQ(SurfacePixel(id, 50, 70), TABLE_GREEN) << id;
    }
    EXPECT_EQ(SurfacePixel(ID_STOCK, 0, 70), BLACK);
    EXPECT_EQ(SurfacePixel(ID_STOCK, 50, 70), PALE_YELLOW);
    // No previous card: the picture's place keeps the panel's green.
    EXPECT_EQ(SurfacePixel(ID_INFO_PANEL, 134, 324), TABLE_GREEN);
}

class ControllerTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        SetTimeOfDaySource(TestTime);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetTimeOfDaySource(nullptr);
        onDeal = nullptr;
        dealStep = nullptr;
    }
    void Start(int ms)
    {
        timeMs = ms;
        StartMainWindow(window, RecordingController);
        PumpPending();
        drawn.clear();
        commandsSeen.clear();
    }
    // A copy of the controller's game that the rules run beside it, to say what must be drawn.
    // It keeps what the controller's game kept from the game before until the rules write it.
    void Shadow()
    {
        NewGameWithStock(shadow, CurrentGame().stock);
        shadow = AfterNewGame(CurrentGame(), shadow);
    }

    GameState shadow;
};

TEST_F(ControllerTest, StartShowsAFreshTable)
{
    const GameState before = CurrentGame();
    Start(0);
    ExpectFreshTable(before);
    // "No" is shown in burgundy, the 48 cards left in white.
    bool burgundy = false, white = false;
    for (int x = 110; x < 180; ++x) {
        for (int y = 26; y < 44; ++y) {
            burgundy = burgundy || SurfacePixel(ID_INFO_PANEL, x + 30, y) == RGB_COLOUR(128, 0, 64);
            white = white || SurfacePixel(ID_INFO_PANEL, x, y + 32) == RGB_COLOUR(255, 255, 255);
        }
    }
    EXPECT_TRUE(burgundy);
    EXPECT_TRUE(white);
}

// The timer library is wanted only while a deal sleeps: loaded for the deal, gone after it.
TEST_F(ControllerTest, TheTimerLibraryIsLoadedForTheDealOnly)
{
    bool loadedDuringTheDeal = false;
    onDeal = [&] { loadedDuringTheDeal = GetModuleHandleW(L"winmm.dll") != nullptr; };
    Start(0);
    EXPECT_TRUE(loadedDuringTheDeal);
    EXPECT_EQ(GetModuleHandleW(L"winmm.dll"), nullptr);
}

// Plays whole games through the surfaces beside a shadow game, and checks each click's drawing
// against the rules' view calls and against the fixed pattern of its kind.
TEST_F(ControllerTest, EachClickDrawsWhatItsKindDraws)
{
    const std::map<std::string, std::vector<std::vector<std::string>>> patterns = {
        {"stock: two cards",
         {{"panel", "panel", "panel", "waste"}, {"panel", "panel", "panel", "waste", "stock"}}},
        {"stock: one card left", {{"panel", "panel", "waste"}, {"panel", "panel", "waste", "stock"}}},
        {"stock: no card left", {{"panel", "stock"}}},
        {"stock: pass ended", {{"stock"}, {}}},
        {"waste: played", {}},  // the foundation depends on the card
        {"waste: nothing played, pass ended", {{"stock", "waste", "panel"}}},
        {"waste: nothing played", {{"panel"}}},
    };
    std::set<std::string> kindsSeen;
    std::mt19937 random(7);
    for (int game = 0; game < 12 && kindsSeen.size() < patterns.size(); ++game) {
        Start(1000 * game + 17);
        Shadow();
        for (int click = 0; click < 400; ++click) {
            // The always-play strategy, now and then clicking the other pile instead.
            Click choice = ChooseAutoClick(shadow);
            if (random() % 5 == 0 && (shadow.position > 0 || shadow.passEnded != 0)) {
                choice = choice == Click::Stock ? Click::Waste : Click::Stock;
            }
            const bool passEnded = shadow.passEnded != 0;
            ExpectedDrawing expected;
            std::string kind;
            bool over = false;
            if (choice == Click::Stock) {
                over = TurnStockCards(shadow, expected) == StockOutcome::Lost;
                kind = passEnded ? "stock: pass ended"
                       : shadow.cardsTurned == 2 ? "stock: two cards"
                       : shadow.cardsTurned == 1 ? "stock: one card left"
                                                 : "stock: no card left";
            } else {
                const WasteOutcome outcome = PlayWasteCard(shadow, expected);
                over = outcome.won;
                const bool newPass = !over && StartNewPassIfDue(shadow, expected);
                expected.tokens.push_back("panel");
                kind = outcome.played ? "waste: played"
                       : newPass      ? "waste: nothing played, pass ended"
                                      : "waste: nothing played";
            }
            if (over) break;  // the prompts have tests of their own
            drawn.clear();
            ClickSurface(choice == Click::Stock ? ID_STOCK : ID_WASTE);
            ASSERT_EQ(drawn, expected.tokens) << kind << ", click " << click;
            const auto& allowed = patterns.at(kind);
            if (!allowed.empty()) {
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), drawn), allowed.end()) << kind;
            } else {
                ASSERT_EQ(drawn.size(), 3u);
                EXPECT_EQ(drawn[0].rfind("foundation", 0), 0u);
                EXPECT_EQ(drawn[1], "waste");
                EXPECT_EQ(drawn[2], "panel");
            }
            kindsSeen.insert(kind);
            ASSERT_EQ(DifferingFields(CurrentGame(), shadow), FieldNames{}) << kind;
        }
    }
    for (const auto& [kind, allowed] : patterns) EXPECT_TRUE(kindsSeen.count(kind)) << kind;
}

TEST_F(ControllerTest, DoubleClickOnTheStockTurnsFourCards)
{
    Start(5);
    DoubleClickSurface(ID_STOCK);
    EXPECT_EQ(CurrentGame().drawCount, 4);
    EXPECT_EQ(CurrentGame().position, 4);
}

TEST_F(ControllerTest, FoundationsEnterAndEscapeChangeNothing)
{
    Start(5);
    ClickSurface(ID_STOCK);
    const GameState before = CurrentGame();
    drawn.clear();
    for (std::int32_t id = ID_FOUNDATION_BASTOS; id <= ID_FOUNDATION_OROS; ++id) ClickSurface(id);
    for (const FocusCase& where : FocusCases(window)) {
        SCOPED_TRACE(where.what);
        ASSERT_TRUE(FocusOn(window, where));
        commandsSeen.clear();
        for (WPARAM key : {VK_RETURN, VK_ESCAPE}) PressKey(window, where.keysTo, key);
        // Off the surfaces the keys reach the controller as IDOK and IDCANCEL.
        EXPECT_EQ(commandsSeen.size(), where.onSurface ? 0u : 2u);
    }
    EXPECT_EQ(DifferingFields(CurrentGame(), before), FieldNames{});
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(IsWindow(window));
}

// Stands in for the static class of a surface while a press is handled: sends the notification a
// case names instead of the class's own.
WNDPROC staticClass = nullptr;
WPARAM notificationInstead = 0;
LPARAM notifyingWindowInstead = 0;

LRESULT CALLBACK NotifyingInstead(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        return SendMessageW(GetParent(control), WM_COMMAND, notificationInstead, notifyingWindowInstead);
    }
    return CallWindowProcW(staticClass, control, message, wParam, lParam);
}

// A player's press on `pressed` while its static class notifies (notification, window) instead.
void PressNotifyingInstead(HWND pressed, WPARAM notification, HWND notifying)
{
    DrawingSurface* surface = SurfaceOf(pressed);
    ASSERT_NE(surface, nullptr);
    staticClass = std::exchange(surface->staticProc, NotifyingInstead);
    notificationInstead = notification;
    notifyingWindowInstead = reinterpret_cast<LPARAM>(notifying);
    PressAsPlayer(pressed);
    surface->staticProc = staticClass;
}

// Only a surface's own click notification of a player's press is a click. Other programs can
// post or send any command or press, with any code and any window, even to a minimised window.
TEST_F(ControllerTest, CommandsAndPressesThatAreNoPlayersClickPlayNothing)
{
    Start(5);
    ClickSurface(ID_STOCK);
    HWND stock = GetDlgItem(window, ID_STOCK);
    HWND waste = GetDlgItem(window, ID_WASTE);
    const WPARAM stockClicked = MAKEWPARAM(ID_STOCK, STN_CLICKED);
    const auto post = [](HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
        PostMessageW(to, message, wParam, lParam);
        PumpPending();
    };
    const LPARAM inside = MAKELPARAM(50, 50);
    struct Case {
        const char* what;
        std::function<void()> act;
        bool plays;
    };
    const Case cases[] = {
        {"the stock's click notification, posted",
         [&] { post(window, WM_COMMAND, stockClicked, reinterpret_cast<LPARAM>(stock)); }, false},
        {"the stock's click notification, sent",
         [&] { SendMessageW(window, WM_COMMAND, stockClicked, reinterpret_cast<LPARAM>(stock)); }, false},
        {"the stock's double-click notification, sent",
         [&] { SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_STOCK, STN_DBLCLK), reinterpret_cast<LPARAM>(stock)); },
         false},
        {"the stock's click notification, posted to the minimised window",
         [&] {
             ShowWindow(window, SW_MINIMIZE);
             post(window, WM_COMMAND, stockClicked, reinterpret_cast<LPARAM>(stock));
             ShowWindow(window, SW_RESTORE);
             PumpPending();
             drawn.clear();  // the restore repaints every surface from its picture
         },
         false},
        {"a press and a release posted to the stock",
         [&] {
             post(stock, WM_LBUTTONDOWN, MK_LBUTTON, inside);
             post(stock, WM_LBUTTONUP, 0, inside);
         },
         false},
        {"a double click posted to the stock",
         [&] {
             for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
                 post(stock, press, MK_LBUTTON, inside);
                 post(stock, WM_LBUTTONUP, 0, inside);
             }
         },
         false},
        {"a press and a release sent to the stock",
         [&] {
             SendMessageW(stock, WM_LBUTTONDOWN, MK_LBUTTON, inside);
             SendMessageW(stock, WM_LBUTTONUP, 0, inside);
         },
         false},
        {"a player's press on the stock notifying a code that is no click",
         [&] { PressNotifyingInstead(stock, MAKEWPARAM(ID_STOCK, STN_ENABLE), stock); }, false},
        {"a player's press on the stock notifying without its window",
         [&] { PressNotifyingInstead(stock, stockClicked, nullptr); }, false},
        {"a player's press on the stock notifying with the waste's window",
         [&] { PressNotifyingInstead(stock, stockClicked, waste); }, false},
        {"a player's press on the waste notifying the stock's id with its own window",
         [&] { PressNotifyingInstead(waste, stockClicked, waste); }, false},
        {"a player's press on the waste notifying as the stock",
         [&] { PressNotifyingInstead(waste, stockClicked, stock); }, false},
        {"a player's press on the stock notifying as the platform does",
         [&] { PressNotifyingInstead(stock, stockClicked, stock); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameState before = CurrentGame();
        drawn.clear();
        c.act();
        if (c.plays) {
            EXPECT_EQ(CurrentGame().drawCount, before.drawCount + 2);
            EXPECT_FALSE(drawn.empty());
        } else {
            EXPECT_EQ(DifferingFields(CurrentGame(), before), FieldNames{});
            EXPECT_TRUE(drawn.empty());
        }
        EXPECT_TRUE(IsWindow(window));
    }
}

// Turning the whole stock without playing loses at the 24th click.
void LoseFirstPass()
{
    for (int click = 1; click < 24; ++click) ClickSurface(ID_STOCK);
    drawn.clear();
    ClickSurface(ID_STOCK);
}

TEST_F(ControllerTest, LossPromptAndYesStartsAFreshGameIgnoringClicksDuringTheDeal)
{
    Start(123);
    PromptAnswer answer;
    answer.button = IDYES;
    GameState lost;
    bool clickedDuringDeal = false;
    answer.whileOpen = [&](HWND) {
        // A pile click that got through while the question is open reaches no rule.
        lost = CurrentGame();
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(ID_STOCK, STN_CLICKED), 0);
        EXPECT_EQ(DifferingFields(CurrentGame(), lost), FieldNames{});
        EXPECT_EQ(drawn, (std::vector<std::string>{"panel", "panel", "panel", "waste", "stock"}));
        // The new deal will meet a double click on the stock once two rows are dealt. Reaching
        // the rules, its first click would take the lost game's position from 48 to 0 and its
        // second would turn rows 1 and 2 onto the waste.
        onDeal = [&] {
            onDeal = nullptr;
            dealStep = [&] {
                const GameState& game = CurrentGame();
                if (game.stock[CARDS_PER_TURN].present == 0) return false;
                dealStep = nullptr;
                EXPECT_EQ(game.stock[DECK_SIZE].present, 0) << "the deal is still under way";
                const GameState before = game;
                EXPECT_EQ(before.position, DECK_SIZE);
                const std::size_t drawnBefore = drawn.size();
                DoubleClickSurface(ID_STOCK);
                EXPECT_EQ(DifferingFields(game, before), FieldNames{});
                EXPECT_EQ(drawn.size(), drawnBefore);
                clickedDuringDeal = true;
                return true;
            };
            PostMessageW(DealStepTarget(), DEAL_STEP, 0, 0);
        };
    };
    ArmPrompt(answer);
    commandsSeen.clear();
    LoseFirstPass();
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, L"Solitario Incompleto ...\r\nLo Sentimos !!!\r\nQuieres volverlo a intentar?");
    EXPECT_FALSE(answer.mainWindowEnabled);
    // Owned by the main window, so that a window manager keeps it above that window.
    EXPECT_EQ(answer.owner, window);
    EXPECT_TRUE(IsWindowEnabled(window));
    // The clicks during the deal arrived as commands and were dropped.
    EXPECT_TRUE(clickedDuringDeal);
    EXPECT_EQ(std::count(commandsSeen.begin(), commandsSeen.end(), std::to_string(ID_STOCK)), 27);
    ExpectFreshTable(lost);
}

// A round of play ends with a message box and a new deal: what the box and the new table make is
// freed again, whether through the program's owner types or not.
TEST_F(ControllerTest, GamesLostAndRestartedLeaveNoGdiObjectBehind)
{
    Start(123);
    const auto loseAndRestart = [] {
        PromptAnswer answer;
        answer.button = IDYES;
        ArmPrompt(answer);
        LoseFirstPass();
        EXPECT_TRUE(answer.seen);
        EXPECT_EQ(CurrentGame().drawCount, 0) << "a new game";
    };
    loseAndRestart();
    const int handles = LiveGdiHandles();
    const int held = GdiObjectsHeld();
    for (int round = 0; round < 2; ++round) loseAndRestart();
    EXPECT_EQ(LiveGdiHandles(), handles);
    EXPECT_EQ(GdiObjectsHeld(), held);
}

// Wine answers Escape and the close box of a Yes/No box with IDCANCEL, where Windows ignores
// both: the question stands, and the same box comes back until it is answered Yes or No.
TEST_F(ControllerTest, EscapeOrTheCloseBoxAtAPromptAsksTheSameQuestionAgain)
{
    const std::pair<const char*, void (*)(HWND)> dismissals[] = {
        {"Escape",
         [](HWND box) {
             PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
             PostMessageW(box, WM_KEYUP, VK_ESCAPE, 0);
         }},
        {"the close box", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [how, dismiss] : dismissals) {
        if (!IsWindow(window)) window = CreateMainWindow(nullptr);
        Start(123);
        PromptAnswer again;
        again.button = IDNO;
        PromptAnswer first;
        first.respond = [&, dismiss = dismiss](HWND box) {
            dismiss(box);
            again.skip = box;
            ArmPrompt(again);
        };
        ArmPrompt(first);
        LoseFirstPass();
        ASSERT_TRUE(first.seen) << how;
        EXPECT_TRUE(again.seen) << how << " leaves the question open";
        EXPECT_NE(again.box, first.box) << how;
        EXPECT_EQ(again.text, first.text) << how;
        EXPECT_FALSE(IsWindow(window)) << how << ", then No: the window ends";
    }
}

int dialogsRefused = 0;

LRESULT CALLBACK RefuseDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const wchar_t* type = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
        const bool dialog = IS_INTRESOURCE(type) ? type == WC_DIALOG
                                                 : std::wcscmp(type, L"#32770") == 0;
        if (dialog) {
            ++dialogsRefused;
            return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ControllerTest, APromptThatCannotBeShownCountsAsNo)
{
    Start(123);
    dialogsRefused = 0;
    HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseDialogs, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    LoseFirstPass();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(dialogsRefused, 1) << "asked once, not again and again";
    EXPECT_FALSE(IsWindow(window));
}

// When the box closes, the main window is active again and keys reach the pile clicked last.
TEST_F(ControllerTest, AfterYesTheMainWindowIsActiveWithTheFocusOnThePileClickedLast)
{
    Start(123);
    PromptAnswer answer;
    answer.button = IDYES;
    HWND focusAtPrompt = nullptr;
    answer.whileOpen = [&](HWND) { focusAtPrompt = GetFocus(); };
    ArmPrompt(answer);
    LoseFirstPass();  // the stock, clicked last, has the focus
    ASSERT_TRUE(answer.seen);
    PumpPending();
    EXPECT_NE(focusAtPrompt, GetDlgItem(window, ID_STOCK)) << "the box had taken the focus";
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, ID_STOCK));
}

// Losing activation remembers the focus; regaining it gives the focus back, wherever it went.
TEST_F(ControllerTest, ActivationKeepsTheFocusOfTheMainWindow)
{
    Start(123);
    HWND waste = GetDlgItem(window, ID_WASTE);
    HWND stock = GetDlgItem(window, ID_STOCK);
    SetFocus(waste);
    SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
    SetFocus(stock);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(GetFocus(), waste);
    // Given back once: a later activation leaves the focus where it is.
    SetFocus(stock);
    SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(GetFocus(), stock);
}

// No ends the window, at the first prompt or at one after a Yes.
TEST_F(ControllerTest, NoAtTheLossPromptEndsTheWindow)
{
    for (int yesBefore : {0, 1}) {
        if (!IsWindow(window)) window = CreateMainWindow(nullptr);
        Start(123);
        PromptAnswer yes;
        if (yesBefore) {
            yes.button = IDYES;
            ArmPrompt(yes);
            LoseFirstPass();
            ASSERT_TRUE(yes.seen);
            PumpPending();
            ASSERT_TRUE(IsWindow(window));
        }
        PromptAnswer answer;
        answer.button = IDNO;
        answer.skip = yes.box;
        ArmPrompt(answer);
        LoseFirstPass();
        ASSERT_TRUE(answer.seen) << yesBefore;
        EXPECT_FALSE(IsWindow(window)) << yesBefore;
    }
    EXPECT_EQ(RunMainWindow(window), 0);
}

// The first time of day, from midnight on, whose deal the always-play strategy wins.
int WinningTime(std::vector<Click>& clicks)
{
    NullView view;
    for (timeMs = 0;; ++timeMs) {
        GameState game;
        NewGame(game, NoPump);
        clicks.clear();
        ClickResult result{false, false};
        while (!result.over) {
            clicks.push_back(ChooseAutoClick(game));
            result = ApplyClick(game, view, clicks.back());
        }
        if (result.won) return timeMs;
    }
}

TEST_F(ControllerTest, WinPromptComesBeforeThePanelIsRedrawn)
{
    std::vector<Click> clicks;
    const int winning = WinningTime(clicks);
    for (int button : {IDYES, IDNO}) {
        if (!IsWindow(window)) window = CreateMainWindow(nullptr);
        Start(winning);
        for (std::size_t i = 0; i + 1 < clicks.size(); ++i) {
            ClickSurface(clicks[i] == Click::Stock ? ID_STOCK : ID_WASTE);
        }
        ASSERT_EQ(CurrentGame().cardsLeft, 1);
        PromptAnswer answer;
        answer.button = button;
        std::vector<std::string> drawnAtPrompt;
        GameState won;
        answer.whileOpen = [&](HWND) { drawnAtPrompt = drawn; won = CurrentGame(); };
        ArmPrompt(answer);
        drawn.clear();
        ClickSurface(ID_WASTE);
        ASSERT_TRUE(answer.seen);
        EXPECT_EQ(answer.text, L"Solitario finalizado con exito ...\r\nEnhorabuena !!!\r\nQuieres volver a jugar?");
        EXPECT_EQ(answer.owner, window);
        EXPECT_FALSE(answer.mainWindowEnabled);
        ASSERT_EQ(drawnAtPrompt.size(), 4u);
        EXPECT_EQ(drawnAtPrompt[0].rfind("foundation", 0), 0u);
        EXPECT_EQ(std::vector<std::string>(drawnAtPrompt.begin() + 1, drawnAtPrompt.end()),
                  (std::vector<std::string>{"waste", "stock", "waste"}));
        EXPECT_EQ(won.cardsLeft, 0);
        if (button == IDYES) {
            ExpectFreshTable(won);
            EXPECT_TRUE(IsWindow(window));
        } else {
            EXPECT_FALSE(IsWindow(window));
        }
    }
}

}  // namespace
}  // namespace solitario::testing
