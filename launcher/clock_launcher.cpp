// Starts a program with its clock stopped at a given local time: the program's own import of
// GetLocalTime is pointed at a few instructions that fill in that time and return. Nothing else
// of the program or of the system changes, no library is preloaded, and it works the same on
// Windows and under Wine of either width (the launcher is built for the program's width).
//
//   clock_launcher.exe YYYY-MM-DD HH:MM:SS.mmm PROGRAM.exe [ARGUMENT ...]
//
// Runs the program to its end and exits with its exit code; 2 for a bad command line, 3 when the
// program cannot be started or its import cannot be found.
//
// How: the program is created suspended and its entry point is overwritten with a jump to
// itself. Once resumed, the system's loader fills the import table and then reaches the entry
// point, where the main thread spins; the launcher sees it there, rewrites the import, puts the
// entry point's bytes back and lets the program go on. (The import table cannot be patched while
// the program is still suspended: the loader fills it in afterwards.)
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

constexpr char PROGRAM[] = "clock_launcher";
constexpr char USAGE[] =
    "usage: clock_launcher YYYY-MM-DD HH:MM:SS.mmm PROGRAM.exe [ARGUMENT ...]\n"
    "Runs PROGRAM with its ARGUMENTs and its clock stopped at that local date and time (its own\n"
    "import of GetLocalTime answers it) and exits with its exit code; 2 for a bad command line,\n"
    "3 when the program cannot be started or its import cannot be set.\n";
constexpr int EXIT_NOT_PATCHED = 3;
constexpr DWORD WAIT_FOR_ENTRY_MS = 20000;
constexpr DWORD POLL_MS = 1;
constexpr BYTE JUMP_TO_SELF[] = {0xEB, 0xFE};  // jmp $-2
constexpr const char* CLOCK_MODULE = "kernel32.dll";
constexpr const char* CLOCK_FUNCTION = "GetLocalTime";

struct Process {
    HANDLE process;
    HANDLE thread;
};

bool ReadRemote(HANDLE process, std::uintptr_t address, void* into, std::size_t size)
{
    SIZE_T got = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), into, size, &got) &&
           got == size;
}

bool WriteRemote(HANDLE process, std::uintptr_t address, const void* from, std::size_t size)
{
    auto* at = reinterpret_cast<void*>(address);
    DWORD old = 0;
    if (!VirtualProtectEx(process, at, size, PAGE_EXECUTE_READWRITE, &old)) return false;
    SIZE_T put = 0;
    const bool ok = WriteProcessMemory(process, at, from, size, &put) && put == size;
    VirtualProtectEx(process, at, size, old, &old);
    FlushInstructionCache(process, at, size);
    return ok;
}

std::string ReadRemoteString(HANDLE process, std::uintptr_t address)
{
    std::string text;
    char c = 0;
    while (text.size() < MAX_PATH && ReadRemote(process, address + text.size(), &c, 1) && c) {
        text += c;
    }
    return text;
}

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && _stricmp(a.c_str(), b) == 0;
}

// The address where the main module is loaded, from the process's environment block.
std::uintptr_t ImageBase(HANDLE process)
{
    using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryProcess>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
        return 0;
    }
    // PEB.ImageBaseAddress follows two pointers' worth of flags and the mutant handle.
    std::uintptr_t base = 0;
    const auto field = reinterpret_cast<std::uintptr_t>(basic.PebBaseAddress) + 2 * sizeof(void*);
    return ReadRemote(process, field, &base, sizeof base) ? base : 0;
}

bool ReadHeaders(HANDLE process, std::uintptr_t base, IMAGE_NT_HEADERS& headers)
{
    IMAGE_DOS_HEADER dos{};
    return ReadRemote(process, base, &dos, sizeof dos) && dos.e_magic == IMAGE_DOS_SIGNATURE &&
           ReadRemote(process, base + dos.e_lfanew, &headers, sizeof headers) &&
           headers.Signature == IMAGE_NT_SIGNATURE &&
           headers.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR_MAGIC;
}

// The import address table slot through which the loaded image calls `function` of `module`;
// 0 when it has none.
std::uintptr_t ImportSlot(HANDLE process, std::uintptr_t base, const IMAGE_NT_HEADERS& headers,
                          const char* module, const char* function)
{
    const IMAGE_DATA_DIRECTORY& imports =
        headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return 0;
    for (std::uintptr_t at = base + imports.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor{};
        if (!ReadRemote(process, at, &descriptor, sizeof descriptor) || descriptor.Name == 0) {
            return 0;
        }
        if (!EqualIgnoringCase(ReadRemoteString(process, base + descriptor.Name), module)) continue;
        // The names are read from the lookup table, which the loader leaves as it was.
        const DWORD names =
            descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
        for (std::size_t i = 0;; ++i) {
            IMAGE_THUNK_DATA thunk{};
            if (!ReadRemote(process, base + names + i * sizeof thunk, &thunk, sizeof thunk) ||
                thunk.u1.AddressOfData == 0) {
                break;
            }
            if (IMAGE_SNAP_BY_ORDINAL(thunk.u1.Ordinal)) continue;
            // IMAGE_IMPORT_BY_NAME: a two-byte hint, then the name.
            const std::string name =
                ReadRemoteString(process, base + thunk.u1.AddressOfData + sizeof(WORD));
            if (name == function) return base + descriptor.FirstThunk + i * sizeof thunk;
        }
    }
}

// Machine code of `void WINAPI GetLocalTime(SYSTEMTIME*)` that fills in `time`.
std::vector<BYTE> StoppedClockCode(const SYSTEMTIME& time)
{
    std::uint32_t words[4];
    static_assert(sizeof words == sizeof(SYSTEMTIME));
    std::memcpy(words, &time, sizeof words);
    std::vector<BYTE> code;
    auto bytes = [&code](std::initializer_list<BYTE> b) { code.insert(code.end(), b); };
    auto value = [&code](const void* v, std::size_t size) {
        const auto* p = static_cast<const BYTE*>(v);
        code.insert(code.end(), p, p + size);
    };
#if defined(_WIN64)
    // The argument is in rcx: two 8-byte stores.
    for (int half = 0; half < 2; ++half) {
        bytes({0x48, 0xB8});  // mov rax, imm64
        value(&words[2 * half], 8);
        if (half == 0) {
            bytes({0x48, 0x89, 0x01});  // mov [rcx], rax
        } else {
            bytes({0x48, 0x89, 0x41, 0x08});  // mov [rcx+8], rax
        }
    }
    bytes({0xC3});  // ret
#else
    // stdcall: the argument on the stack, popped by the callee.
    bytes({0x8B, 0x44, 0x24, 0x04});  // mov eax, [esp+4]
    for (int i = 0; i < 4; ++i) {
        if (i == 0) {
            bytes({0xC7, 0x00});  // mov dword [eax], imm32
        } else {
            bytes({0xC7, 0x40, static_cast<BYTE>(4 * i)});  // mov dword [eax+4i], imm32
        }
        value(&words[i], 4);
    }
    bytes({0xC2, 0x04, 0x00});  // ret 4
#endif
    return code;
}

std::uintptr_t InstructionPointer(const CONTEXT& context)
{
#if defined(_WIN64)
    return context.Rip;
#else
    return context.Eip;
#endif
}

// Lets the loader run up to the entry point and stops the main thread there, suspended.
bool RunToEntryPoint(const Process& child, std::uintptr_t entry)
{
    BYTE saved[sizeof JUMP_TO_SELF];
    if (!ReadRemote(child.process, entry, saved, sizeof saved) ||
        !WriteRemote(child.process, entry, JUMP_TO_SELF, sizeof JUMP_TO_SELF)) {
        return false;
    }
    ResumeThread(child.thread);
    bool there = false;
    for (DWORD waited = 0; !there && waited < WAIT_FOR_ENTRY_MS; waited += POLL_MS) {
        Sleep(POLL_MS);
        if (SuspendThread(child.thread) == static_cast<DWORD>(-1)) break;
        CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        there = GetThreadContext(child.thread, &context) && InstructionPointer(context) == entry;
        if (!there) ResumeThread(child.thread);
    }
    // Suspended at the entry point (or given up): the original bytes go back either way.
    return WriteRemote(child.process, entry, saved, sizeof saved) && there;
}

bool StopClock(const Process& child, const SYSTEMTIME& time)
{
    const std::uintptr_t base = ImageBase(child.process);
    IMAGE_NT_HEADERS headers{};
    if (!base || !ReadHeaders(child.process, base, headers)) return false;
    if (!RunToEntryPoint(child, base + headers.OptionalHeader.AddressOfEntryPoint)) return false;
    const std::uintptr_t slot = ImportSlot(child.process, base, headers, CLOCK_MODULE,
                                           CLOCK_FUNCTION);
    const std::vector<BYTE> code = StoppedClockCode(time);
    void* stub = VirtualAllocEx(child.process, nullptr, code.size(), MEM_COMMIT | MEM_RESERVE,
                                PAGE_EXECUTE_READWRITE);
    if (!slot || !stub) return false;
    const auto target = reinterpret_cast<std::uintptr_t>(stub);
    return WriteRemote(child.process, target, code.data(), code.size()) &&
           WriteRemote(child.process, slot, &target, sizeof target);
}

bool ParseTime(const wchar_t* date, const wchar_t* clock, SYSTEMTIME& time)
{
    int year, month, day, hour, minute, second, millisecond;
    wchar_t end;
    if (std::swscanf(date, L"%4d-%2d-%2d%lc", &year, &month, &day, &end) != 3 ||
        std::swscanf(clock, L"%2d:%2d:%2d.%3d%lc", &hour, &minute, &second, &millisecond, &end) !=
            4) {
        return false;
    }
    time = SYSTEMTIME{static_cast<WORD>(year), static_cast<WORD>(month), 0,
                      static_cast<WORD>(day), static_cast<WORD>(hour), static_cast<WORD>(minute),
                      static_cast<WORD>(second), static_cast<WORD>(millisecond)};
    // A round trip through a file time checks the fields and fills in the day of the week.
    FILETIME file;
    return hour < 24 && minute < 60 && second < 60 && millisecond < 1000 &&
           SystemTimeToFileTime(&time, &file) && FileTimeToSystemTime(&file, &time);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    using solitario::testing::Printable;
    using solitario::testing::Refuse;
    if (argc == 2 && std::wcscmp(argv[1], L"--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc < 4) return Refuse(PROGRAM, "wants a date, a time and a program");
    SYSTEMTIME time{};
    if (!ParseTime(argv[1], argv[2], time)) {
        return Refuse(PROGRAM, "no such date and time: " + Printable(argv[1]) + " " + Printable(argv[2]) +
                                   ", want YYYY-MM-DD HH:MM:SS.mmm");
    }
    if (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) {
        return Refuse(PROGRAM, "no file " + Printable(argv[3]));
    }
    std::wstring commandLine = solitario::testing::QuotedArgument(argv[3]);
    // The program's own arguments, each quoted whole; a quote inside one could not be passed on.
    for (int i = 4; i < argc; ++i) {
        if (std::wcschr(argv[i], L'"')) {
            return Refuse(PROGRAM, "an argument with a quote: " + Printable(argv[i]));
        }
        commandLine += L" " + solitario::testing::QuotedArgument(argv[i]);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(argv[3], commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "clock_launcher: cannot start the program (error %lu)\n",
                     GetLastError());
        return EXIT_NOT_PATCHED;
    }
    const Process child{info.hProcess, info.hThread};
    if (!StopClock(child, time)) {
        std::fputs("clock_launcher: the program's GetLocalTime import could not be set\n", stderr);
        TerminateProcess(child.process, EXIT_NOT_PATCHED);
        return EXIT_NOT_PATCHED;
    }
    ResumeThread(child.thread);
    CloseHandle(child.thread);
    WaitForSingleObject(child.process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.process, &code);
    CloseHandle(child.process);
    return static_cast<int>(code);
}
