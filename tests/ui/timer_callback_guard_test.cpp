// Timer messages taken from the queue while the guard lives: one that names a callback calls
// nothing, wherever it was posted; one that names none still reaches its window.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ui/timer_callback_guard.h"

namespace solitario::testing {
namespace {

constexpr UINT WM_SYSTIMER_MESSAGE = 0x0118;
constexpr UINT_PTR TIMER_ID = 7;

int callbacks = 0;
void CALLBACK CountCallback(HWND, UINT, UINT_PTR, DWORD) { ++callbacks; }

std::vector<std::pair<UINT, WPARAM>> reached;  // the timer messages the window's procedure got

LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER || message == WM_SYSTIMER_MESSAGE) reached.emplace_back(message, wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

class TimerCallbackGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW type{};
        type.lpfnWndProc = Recording;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"TimerCallbackGuardTest";
        RegisterClassW(&type);
        window = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 type.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        reached.clear();
        callbacks = 0;
    }
    void TearDown() override { DestroyWindow(window); }

    // Takes every waiting message and dispatches it, as any loop of the thread does.
    static void Deliver()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    HWND window = nullptr;
};

TEST_F(TimerCallbackGuardTest, CallbacksNamedByTimerMessagesAreNotCalled)
{
    struct Case {
        const char* what;
        UINT message;
        bool toThread;
    };
    const Case cases[] = {
        {"WM_TIMER to a window", WM_TIMER, false},
        {"WM_TIMER to the thread", WM_TIMER, true},
        {"WM_SYSTIMER to a window", WM_SYSTIMER_MESSAGE, false},
        {"WM_SYSTIMER to the thread", WM_SYSTIMER_MESSAGE, true},
    };
    const auto callback = reinterpret_cast<LPARAM>(CountCallback);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto post = [&] {
            if (c.toThread) {
                PostThreadMessageW(GetCurrentThreadId(), c.message, TIMER_ID, callback);
            } else {
                PostMessageW(window, c.message, TIMER_ID, callback);
            }
        };
        callbacks = 0;
        post();
        Deliver();
        // Windows calls only callbacks registered with SetTimer: there is nothing to guard.
        if (callbacks == 0) GTEST_SKIP() << "this platform calls no unregistered timer callback";
        {
            const TimerCallbackGuard guard;
            ASSERT_TRUE(guard);
            callbacks = 0;
            post();
            Deliver();
            EXPECT_EQ(callbacks, 0);
        }
    }
}

// The platform's own timers (the caret's, mouse tracking) carry no callback.
TEST_F(TimerCallbackGuardTest, TimerMessagesWithoutACallbackStillReachTheirWindow)
{
    const TimerCallbackGuard guard;
    ASSERT_TRUE(guard);
    PostMessageW(window, WM_TIMER, TIMER_ID, 0);
    PostMessageW(window, WM_SYSTIMER_MESSAGE, TIMER_ID, 0);
    Deliver();
    const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_TIMER, TIMER_ID}, {WM_SYSTIMER_MESSAGE, TIMER_ID}};
    EXPECT_EQ(reached, expected);
}

}  // namespace
}  // namespace solitario::testing
