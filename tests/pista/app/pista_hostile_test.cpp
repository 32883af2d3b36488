// Another program's messages to Pista's window: timer messages that name a function, the
// window's storage rewritten, messages of Pista's own numbers. Pista must go on running and
// answering, and end with exit code 0 when asked to close.
//
//   pista_hostile_tests PISTA.exe
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring pistaPath;

constexpr const wchar_t* PISTA_CLASS = L"PistaSolitarioBrevan";
constexpr DWORD WINDOW_WAIT_MS = 20000;
constexpr DWORD POLL_MS = 20;
constexpr UINT ANSWER_TIMEOUT_MS = 3000;
constexpr DWORD SETTLE_MS = 300;
constexpr DWORD EXIT_WAIT_MS = 10000;
constexpr UINT SYSTEM_TIMER = 0x0118;
constexpr UINT_PTR ANY_TIMER_ID = 1;  // Pista's own look timer has this number
constexpr UINT PISTA_MESSAGES[] = {WM_APP + 1, WM_APP + 2};

class Pista {
public:
    Pista()
    {
        std::wstring command = L"\"" + pistaPath + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(pistaPath.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            return;
        }
        process_ = info.hProcess;
        thread_ = info.dwThreadId;
        CloseHandle(info.hThread);
        for (DWORD waited = 0; waited < WINDOW_WAIT_MS && !window_; waited += POLL_MS) {
            for (HWND w = FindWindowExW(nullptr, nullptr, PISTA_CLASS, nullptr); w;
                 w = FindWindowExW(nullptr, w, PISTA_CLASS, nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == info.dwProcessId) window_ = w;
            }
            if (!window_) Sleep(POLL_MS);
        }
    }
    ~Pista()
    {
        if (!process_) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    Pista(const Pista&) = delete;
    Pista& operator=(const Pista&) = delete;

    HWND Window() const { return window_; }
    DWORD Thread() const { return thread_; }

    // Still running, and its window answers.
    bool Answers() const
    {
        Sleep(SETTLE_MS);
        DWORD_PTR result = 0;
        return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT &&
               SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_TIMEOUT_MS, &result) != 0;
    }
    // The exit code after WM_CLOSE, or -1 when it did not end.
    long ClosedWith() const
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_, EXIT_WAIT_MS) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<long>(code);
    }

private:
    HANDLE process_ = nullptr;
    DWORD thread_ = 0;
    HWND window_ = nullptr;
};

LPARAM KernelFunction(const char* name)
{
    return reinterpret_cast<LPARAM>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name));
}

// A timer message carrying the address of a function: ExitProcess would end Pista (with its
// window's handle as the exit code), Sleep would hang it.
TEST(PistaHostileTest, TimerMessagesNamingAFunctionCallNothing)
{
    struct Case {
        const char* what;
        UINT message;
        bool toThread;
        const char* function;
    };
    const Case cases[] = {
        {"WM_TIMER to the window, ExitProcess", WM_TIMER, false, "ExitProcess"},
        {"WM_TIMER to the thread, ExitProcess", WM_TIMER, true, "ExitProcess"},
        {"the system's timer to the window, ExitProcess", SYSTEM_TIMER, false, "ExitProcess"},
        {"WM_TIMER to the window, Sleep", WM_TIMER, false, "Sleep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pista pista;
        ASSERT_TRUE(pista.Window()) << "Pista's window never appeared";
        const LPARAM function = KernelFunction(c.function);
        ASSERT_NE(function, 0);
        if (c.toThread) {
            PostThreadMessageW(pista.Thread(), c.message, ANY_TIMER_ID, function);
        } else {
            PostMessageW(pista.Window(), c.message, ANY_TIMER_ID, function);
        }
        EXPECT_TRUE(pista.Answers());
        EXPECT_EQ(pista.ClosedWith(), 0);
    }
}

// The window's storage rewritten, then everything that makes Pista use its state: a paint, its
// timers, its own messages.
TEST(PistaHostileTest, ItsWindowsStorageRewrittenChangesNothing)
{
    Pista pista;
    ASSERT_TRUE(pista.Window()) << "Pista's window never appeared";
    for (const LONG_PTR value : {LONG_PTR{0}, LONG_PTR{0x10}, static_cast<LONG_PTR>(KernelFunction("ExitProcess"))}) {
        SetWindowLongPtrW(pista.Window(), GWLP_USERDATA, value);
        InvalidateRect(pista.Window(), nullptr, TRUE);
        PostMessageW(pista.Window(), WM_TIMER, ANY_TIMER_ID, 0);
        for (const UINT message : PISTA_MESSAGES) PostMessageW(pista.Window(), message, 0, value);
        EXPECT_TRUE(pista.Answers()) << "storage " << value;
    }
    EXPECT_EQ(pista.ClosedWith(), 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        std::fputws(L"usage: pista_hostile_tests PISTA.exe (an existing file)\n", stderr);
        return 2;
    }
    pistaPath = argv[1];
    return RUN_ALL_TESTS();
}
