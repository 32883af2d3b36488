// A program that crashes in the tests' prefix must end at once with its exception code, so that
// the test that started it fails with that code: no crash debugger may start. One that starts
// inherits the crashed program's standard handles, writes its report there and holds them while
// it runs: a test reading them through a pipe waits for it, and under a memory limit the
// debugger itself can crash, and start another.
//
//   crash_ends_at_once           starts itself with --crash, its standard output and error a pipe
//                                of its own, and checks what comes back
//   crash_ends_at_once --crash   reads through a null pointer
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_line.h"

namespace {

constexpr char PROGRAM[] = "crash_ends_at_once";
constexpr char USAGE[] =
    "usage: crash_ends_at_once [--crash]\n"
    "Starts itself with --crash, which reads through a null pointer, and checks that the child\n"
    "ends with the access violation's code, that its standard handles close within a few\n"
    "seconds, and that nothing (no crash debugger's report) is written on them. Exit code 0 when\n"
    "all of it holds.\n";
// How soon the crashed child's handles must be closed. Wine's own handling of the exception takes
// about a second on a busy machine; a debugger holds them for as long as it runs.
constexpr DWORD CLOSED_WITHIN_MS = 10000;
constexpr DWORD POLL_MS = 10;
constexpr std::size_t SHOWN_CHARACTERS = 100;

int Crash()
{
    // The pointer itself volatile: the compiler cannot see that it is null and must read.
    volatile int* volatile nothing = nullptr;
    return *nothing;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// Everything written on the pipe until its last writer closes it; false when that takes longer
// than `withinMs`.
bool ReadUntilClosed(HANDLE pipe, DWORD withinMs, std::string& written)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return GetLastError() == ERROR_BROKEN_PIPE;
        }
        if (available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (ReadFile(pipe, chunk.data(), available, &got, nullptr)) written.append(chunk, 0, got);
            continue;
        }
        if (GetTickCount64() - start > withinMs) return false;
        Sleep(POLL_MS);
    }
}

int StartCrashingChild()
{
    wchar_t self[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return 1;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    Pipe pipe;
    if (!CreatePipe(&pipe.read, &pipe.write, &inherited, 0) ||
        !SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0)) {
        std::printf("FAIL  no pipe for the child (error %lu)\n", GetLastError());
        return 1;
    }
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --crash";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = pipe.write;
    startup.hStdError = pipe.write;
    PROCESS_INFORMATION child{};
    const ULONGLONG start = GetTickCount64();
    const BOOL started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    CloseHandle(pipe.write);  // the child's copy is the only writer left
    if (!started) {
        std::printf("FAIL  cannot start the crashing child (error %lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(child.hThread);
    std::string written;
    const bool closed = ReadUntilClosed(pipe.read, CLOSED_WITHIN_MS, written);
    const ULONGLONG took = GetTickCount64() - start;
    CloseHandle(pipe.read);
    const bool ended = WaitForSingleObject(child.hProcess, closed ? CLOSED_WITHIN_MS : 0) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    if (!ended) TerminateProcess(child.hProcess, 1);
    CloseHandle(child.hProcess);

    const DWORD expected = static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION);
    const bool codeOk = ended && code == expected;
    const bool quiet = written.empty();
    std::printf("%s  the crashed child ended with exit code 0x%08lX (expected 0x%08lX)\n", codeOk ? "ok  " : "FAIL",
                ended ? code : 0, expected);
    std::printf("%s  its standard handles were closed %s %llu ms (at most %lu)\n", closed ? "ok  " : "FAIL",
                closed ? "after" : "still open after", took, CLOSED_WITHIN_MS);
    std::printf("%s  %zu bytes were written on them after the crash%s%s\n", quiet ? "ok  " : "FAIL",
                written.size(), quiet ? "" : ", a crash debugger's report: ",
                written.substr(0, written.find('\n')).substr(0, SHOWN_CHARACTERS).c_str());
    return codeOk && closed && quiet ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc > 2 || (!first.empty() && first != "--crash")) {
        return solitario::testing::Refuse(PROGRAM, "unknown argument " + std::string(argv[argc - 1]));
    }
    return first == "--crash" ? Crash() : StartCrashingChild();
}
