// What another program can do to the running game through the window system, case by case, each
// on a game process of its own: close it while one of the platform's modal loops runs in it,
// post it timer messages that name a function to call, rewrite what its windows store. After
// each, the game must still play a player's click, and a close must end it with exit code 0.
//
//   other_program_tests GAME.exe [gtest options]
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cards.h"
#include "game_process.h"

namespace solitario::testing {
namespace {

constexpr DWORD END_TIMEOUT_MS = 10000;    // a close that has not ended the game by then never will
constexpr DWORD ANSWER_TIMEOUT_MS = 3000;  // a game that does not answer by then hangs
constexpr DWORD SHOWN_TIMEOUT_MS = 10000;  // a prompt, a deal or a click not on the screen by then never comes
constexpr DWORD SETTLE_MS = 300;           // posted messages handled: nothing on the screen shows it
constexpr DWORD CLICK_GAP_MS = 60;
constexpr int CLICKS_TO_LOSE_AT_MOST = 40;  // 24 turn the whole stock once; a pass that plays nothing loses
constexpr UINT_PTR ANY_TIMER_ID = 1;
// Never mapped: the first 64 KiB of a process's address space are reserved on Windows and Wine.
constexpr LONG_PTR UNMAPPED_ADDRESS = 0x10;

std::wstring gameExe;

::testing::AssertionResult Start(GameProcess& game)
{
    if (!game.Start(gameExe)) return ::testing::AssertionFailure() << "the game's window never appeared, or never showed its table whole";
    return ::testing::AssertionSuccess();
}

// Turns the stock with a player's clicks until the loss prompt opens.
::testing::AssertionResult LoseTheDeal(const GameProcess& game)
{
    for (int click = 0; click < CLICKS_TO_LOSE_AT_MOST; ++click) {
        if (game.Prompt()) return ::testing::AssertionSuccess();
        PlayerClick(game.Surface(ID_STOCK));
        Sleep(CLICK_GAP_MS);
    }
    // The last clicks may still wait in the game's queue on a busy machine.
    if (game.PromptWithin(SHOWN_TIMEOUT_MS)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no prompt after " << CLICKS_TO_LOSE_AT_MOST << " clicks on the stock";
}

// Answers the prompt Yes, as its button clicked does, and waits until the new deal has ended as
// the player sees it. The deal takes messages while it runs, so the game answers all along, but
// it drops the player's clicks until the deal ends: the screen tells when it has.
::testing::AssertionResult AnswerYes(const GameProcess& game)
{
    const HWND prompt = game.Prompt();
    if (!prompt) return ::testing::AssertionFailure() << "no prompt to answer";
    PostMessageW(GetDlgItem(prompt, IDYES), BM_CLICK, 0, 0);
    const DWORD start = GetTickCount();
    while (game.Prompt()) {
        if (GetTickCount() - start > ANSWER_TIMEOUT_MS) return ::testing::AssertionFailure() << "the prompt stays";
        Sleep(CLICK_GAP_MS);
    }
    if (!game.ShowsANewDealWithin(SHOWN_TIMEOUT_MS)) {
        return ::testing::AssertionFailure() << "no new deal on the screen " << SHOWN_TIMEOUT_MS << " ms after Yes";
    }
    if (!game.Answers(ANSWER_TIMEOUT_MS)) return ::testing::AssertionFailure() << "no answer after the new deal";
    return ::testing::AssertionSuccess();
}

// The game runs, answers, shows what it showed after a repaint, and a player's click on the
// stock turns cards on the screen.
::testing::AssertionResult StillPlays(const GameProcess& game, const std::vector<std::uint32_t>& shown)
{
    if (!game.Running()) {
        DWORD code = 0;
        game.EndsWithin(0, code);
        return ::testing::AssertionFailure() << "the game ended, exit code " << code;
    }
    if (!game.Answers(ANSWER_TIMEOUT_MS)) return ::testing::AssertionFailure() << "the game does not answer";
    const std::vector<std::uint32_t> before = game.Table();
    if (before.empty()) return ::testing::AssertionFailure() << "the table is never painted whole";
    if (!shown.empty() && before != shown) return ::testing::AssertionFailure() << "the table shows otherwise";
    PlayerClick(game.Surface(ID_STOCK));
    // The click turns cards in the game's own time; one that has turned nothing by the deadline
    // never will.
    const DWORD start = GetTickCount();
    std::vector<std::uint32_t> now = game.Table();
    while (now == before) {
        if (GetTickCount() - start > SHOWN_TIMEOUT_MS) {
            return ::testing::AssertionFailure() << "a click on the stock turned nothing";
        }
        now = game.Table();
    }
    if (now.empty()) return ::testing::AssertionFailure() << "after the click the table is never painted whole";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClosesWithZero(const GameProcess& game)
{
    PostMessageW(game.Window(), WM_CLOSE, 0, 0);
    DWORD code = 0;
    if (!game.EndsWithin(END_TIMEOUT_MS, code)) {
        return ::testing::AssertionFailure() << "still running " << END_TIMEOUT_MS << " ms after WM_CLOSE";
    }
    if (code != 0) return ::testing::AssertionFailure() << "exit code " << code;
    return ::testing::AssertionSuccess();
}

// --- a close while a platform loop runs ----------------------------------------------------------

// What is under way in the game when the close comes: each but the first runs a modal loop of the
// platform's, which reads the queue itself and dispatches the close from inside.
struct UnderWay {
    const char* what;
    bool prompt;     // the loss prompt open first
    bool onPrompt;   // the commands go to the prompt rather than to the main window
    int commands;    // how many times the system command is posted before the close
    WPARAM command;
    LPARAM argument;
};

const UnderWay UNDER_WAY[] = {
    {"nothing", false, false, 0, 0, 0},
    {"a move of the window (Alt+Space, Move)", false, false, 1, SC_MOVE, 0},
    {"a size of the window (Alt+Space, Size)", false, false, 1, SC_SIZE, 0},
    {"a move started from inside another", false, false, 2, SC_MOVE, 0},
    {"the window menu (Alt+Space)", false, false, 1, SC_KEYMENU, VK_SPACE},
    {"a prompt", true, false, 0, 0, 0},
    {"a move of the prompt", true, true, 1, SC_MOVE, 0},
    {"a size of the prompt", true, true, 1, SC_SIZE, 0},
};

void CloseWhile(const UnderWay& c)
{
    GameProcess game;
    ASSERT_TRUE(Start(game));
    if (c.prompt) {
        ASSERT_TRUE(LoseTheDeal(game));
    }
    const HWND target = c.onPrompt ? game.Prompt() : game.Window();
    for (int i = 0; i < c.commands; ++i) PostMessageW(target, WM_SYSCOMMAND, c.command, c.argument);
    EXPECT_TRUE(ClosesWithZero(game));
}

TEST(OtherProgramTest, AClosePostedWhateverRunsEndsTheGameWithZero)
{
    for (const UnderWay& c : UNDER_WAY) {
        SCOPED_TRACE(c.what);
        CloseWhile(c);
    }
}

// --- timer messages that name a function -----------------------------------------------------------

// The platform calls the lParam of a WM_TIMER it dispatches, as the timer's callback: Windows only
// when the callback was registered with SetTimer, Wine 8 whatever the value, and for WM_SYSTIMER
// too. System libraries lie at the same address in every process of a session, so a function of
// this process's kernel32 is that function in the game too. Called as a callback its first
// argument is the window: ExitProcess would end the game with the window's handle as exit code,
// Sleep hang it for as many milliseconds.
constexpr UINT WM_SYSTIMER_MESSAGE = 0x0118;

enum class Target { MainWindow, Surface, Thread, UnderPrompt, DuringMove };

struct TimerCase {
    const char* what;
    UINT message;
    Target target;
    const char* function;
};

// Sleep posted to the thread would sleep 0 ms: its window argument is null.
const TimerCase TIMER_CASES[] = {
    {"ExitProcess to the main window", WM_TIMER, Target::MainWindow, "ExitProcess"},
    {"Sleep to the main window", WM_TIMER, Target::MainWindow, "Sleep"},
    {"ExitProcess to a surface", WM_TIMER, Target::Surface, "ExitProcess"},
    {"Sleep to a surface", WM_TIMER, Target::Surface, "Sleep"},
    {"ExitProcess to the thread", WM_TIMER, Target::Thread, "ExitProcess"},
    {"ExitProcess while a prompt is up", WM_TIMER, Target::UnderPrompt, "ExitProcess"},
    {"Sleep while a prompt is up", WM_TIMER, Target::UnderPrompt, "Sleep"},
    {"ExitProcess during a move of the window", WM_TIMER, Target::DuringMove, "ExitProcess"},
    {"WM_SYSTIMER, ExitProcess to the main window", WM_SYSTIMER_MESSAGE, Target::MainWindow, "ExitProcess"},
    {"WM_SYSTIMER, ExitProcess to the thread", WM_SYSTIMER_MESSAGE, Target::Thread, "ExitProcess"},
    {"WM_SYSTIMER, ExitProcess while a prompt is up", WM_SYSTIMER_MESSAGE, Target::UnderPrompt, "ExitProcess"},
};

LPARAM KernelFunction(const char* name)
{
    return reinterpret_cast<LPARAM>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

void PostTimer(const TimerCase& c)
{
    const LPARAM function = KernelFunction(c.function);
    ASSERT_NE(function, 0);
    GameProcess game;
    ASSERT_TRUE(Start(game));
    switch (c.target) {
    case Target::MainWindow:
        PostMessageW(game.Window(), c.message, ANY_TIMER_ID, function);
        break;
    case Target::Surface:
        PostMessageW(game.Surface(ID_WASTE), c.message, ANY_TIMER_ID, function);
        break;
    case Target::Thread:
        PostThreadMessageW(game.ThreadId(), c.message, ANY_TIMER_ID, function);
        break;
    case Target::UnderPrompt:
        ASSERT_TRUE(LoseTheDeal(game));
        PostMessageW(game.Window(), c.message, ANY_TIMER_ID, function);
        Sleep(SETTLE_MS);
        ASSERT_TRUE(game.Running()) << "the game ended under the prompt";
        ASSERT_TRUE(AnswerYes(game));  // the new deal on the screen: nothing more to wait for
        break;
    case Target::DuringMove:
        PostMessageW(game.Window(), WM_SYSCOMMAND, SC_MOVE, 0);
        PostMessageW(game.Window(), c.message, ANY_TIMER_ID, function);
        PostMessageW(game.Window(), WM_KEYDOWN, VK_ESCAPE, 0);  // ends the move, as the player's key
        break;
    }
    // Nothing on the screen shows that the posted message has been handled. A later check that
    // runs before it still sees its harm: the player's click waits in the queue behind it.
    if (c.target != Target::UnderPrompt) Sleep(SETTLE_MS);
    EXPECT_TRUE(StillPlays(game, {}));
    EXPECT_TRUE(ClosesWithZero(game));
}

TEST(OtherProgramTest, TimerMessagesNamingAFunctionCallNothing)
{
    for (const TimerCase& c : TIMER_CASES) {
        SCOPED_TRACE(c.what);
        PostTimer(c);
    }
}

// --- window storage rewritten -------------------------------------------------------------------------

// Any program can write the extra storage of the game's windows (Wine passes the write on to the
// game's thread); the game's own records must not live there, and the dialog procedure that the
// dialog manager calls from there must stay the game's. The values: an address that faults when
// read, none at all, a function that ends the game.
enum class Value { Unmapped, Zero, ExitProcess };

struct StorageCase {
    const char* what;
    bool mainWindow;  // else the stock
    int index;
    Value value;
};

const StorageCase STORAGE_CASES[] = {
    {"the main window's DWLP_USER, an unmapped address", true, DWLP_USER, Value::Unmapped},
    {"the main window's DWLP_USER, 0", true, DWLP_USER, Value::Zero},
    {"the main window's DWLP_DLGPROC, ExitProcess", true, DWLP_DLGPROC, Value::ExitProcess},
    {"the main window's DWLP_DLGPROC, 0", true, DWLP_DLGPROC, Value::Zero},
    {"the stock's GWLP_USERDATA, an unmapped address", false, GWLP_USERDATA, Value::Unmapped},
    {"the stock's GWLP_USERDATA, 0", false, GWLP_USERDATA, Value::Zero},
};

void RewriteStorage(const StorageCase& c)
{
    const LONG_PTR value = c.value == Value::Unmapped ? UNMAPPED_ADDRESS
                           : c.value == Value::Zero   ? 0
                                                      : KernelFunction("ExitProcess");
    GameProcess game;
    ASSERT_TRUE(Start(game));
    const HWND target = c.mainWindow ? game.Window() : game.Surface(ID_STOCK);
    const std::vector<std::uint32_t> before = game.Table();
    ASSERT_FALSE(before.empty()) << "the table is never painted whole";
    // A value first that is surely not there already, so that a write of 0 is a change.
    SetWindowLongPtrW(target, c.index, UNMAPPED_ADDRESS + 1);
    SetWindowLongPtrW(target, c.index, value);
    // The game puts its dialog procedure back at its next message, which may come before a read.
    if (c.index != DWLP_DLGPROC) {
        ASSERT_EQ(GetWindowLongPtrW(target, c.index), value) << "the write did not take";
    }
    EXPECT_TRUE(StillPlays(game, before));
    EXPECT_TRUE(ClosesWithZero(game));
}

TEST(OtherProgramTest, RewrittenWindowStorageChangesNothing)
{
    for (const StorageCase& c : STORAGE_CASES) {
        SCOPED_TRACE(c.what);
        RewriteStorage(c);
    }
}

std::wstring Wide(const char* text) { return std::wstring(text, text + std::strlen(text)); }

}  // namespace
}  // namespace solitario::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* usage = "usage: other_program_tests GAME.exe [gtest options]\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s", usage);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    solitario::testing::gameExe = solitario::testing::Wide(argv[1]);
    if (GetFileAttributesW(solitario::testing::gameExe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "other_program_tests: no such file: %s\n", argv[1]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
