// A switch that makes the platform fail the calls of this test executable, for tests of what the
// game does when the platform fails it. Install() patches the executable's own import address
// table at run time: every call that the game's code (linked into the test) makes to one of the
// functions below goes through a wrapper that counts it, by function and by call site, and fails
// it when an armed fault says so, with the platform's error value (a null handle, 0, FALSE,
// CLR_INVALID) and an error code for GetLastError. Nothing of it is built into the game itself,
// and the same patching works on Windows. The functions that the game resolves by name
// (InitCommonControlsEx, timeBeginPeriod, timeEndPeriod) are wrapped as GetProcAddress returns
// them.
//
// One thread: the game's. Calls from other threads are passed on uncounted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace solitario::testing::faults {

// Every function the switch can fail: the ones the game calls whose failure the platform
// reports, resolved by import (first group) or by name at run time (last group).
#define SOLITARIO_FAULTABLE_IMPORTS(X)                                                           \
    X(BitBlt) X(CreateCompatibleBitmap) X(CreateCompatibleDC) X(CreateFontW) X(CreatePen)         \
    X(CreateSolidBrush) X(ExtTextOutW) X(GetClipBox) X(GetDeviceCaps) X(GetObjectW)              \
    X(GetTextMetricsW) X(RoundRect) X(SelectObject) X(SetBkColor) X(SetBkMode) X(SetTextColor)   \
    X(StretchBlt) X(CreateDialogIndirectParamW) X(CreateWindowExW) X(FillRect) X(GetClientRect)  \
    X(GetDC) X(GetDlgItem) X(InvalidateRect) X(LoadImageW) X(MapDialogRect) X(MessageBoxW)       \
    X(SetFocus) X(SetForegroundWindow) X(SetActiveWindow) X(SetWindowTextW) X(UpdateWindow)      \
    X(FreeLibrary) X(GetProcAddress) X(LoadLibraryA) X(LoadLibraryW)
#define SOLITARIO_FAULTABLE_BY_NAME(X) X(InitCommonControlsEx) X(timeBeginPeriod) X(timeEndPeriod)

enum class Function : int {
#define SOLITARIO_ENUMERATOR(name) name,
    SOLITARIO_FAULTABLE_IMPORTS(SOLITARIO_ENUMERATOR) SOLITARIO_FAULTABLE_BY_NAME(SOLITARIO_ENUMERATOR)
#undef SOLITARIO_ENUMERATOR
    Count
};

const char* NameOf(Function function);
// The function of that name, or Function::Count.
Function FunctionNamed(const std::string& name);

// A place in the code that calls a function: the call's return address, as an offset into this
// executable's image, so that it reads the same in every run of the executable.
struct Site {
    Function function;
    std::uintptr_t offset;
    bool operator<(const Site& other) const
    {
        return function != other.function ? function < other.function : offset < other.offset;
    }
    bool operator==(const Site& other) const
    {
        return function == other.function && offset == other.offset;
    }
};

// Fails the k-th call (counted from 1) of `function` made from `site`, or from anywhere when
// `site` is 0; with `fromThenOn`, that call and every later one.
struct Fault {
    Function function = Function::Count;
    std::uintptr_t site = 0;
    int k = 1;
    bool fromThenOn = false;
};

// Patches the import table once; later calls do nothing.
void Install();
// Whether calls of `function` go through the switch: false for a function that this executable
// does not import, so that a test says so instead of failing nothing. The ones resolved by name
// always do.
bool Patched(Function function);

// Arms one fault, replacing any other; its count of matching calls starts at 0.
void Arm(const Fault& fault);
void Disarm();
// How many calls the armed (or last armed) fault has failed.
int Fired();

// Calls per site since the last ResetCounts, of every function of the list.
void ResetCounts();
const std::map<Site, int>& Calls();

// Called at every call of a function of the list, before it is failed or passed on, with the
// call's first two arguments as integers (0 where there are fewer).
using Observer = std::function<void(Function, std::uintptr_t site, std::uintptr_t first,
                                    std::uintptr_t second)>;
void Observe(Observer observer);

}  // namespace solitario::testing::faults
