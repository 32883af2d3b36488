// The fault switch itself: what a failed call returns, which calls an armed fault fails, and the
// call sites it counts.
#include <windows.h>

#include <mmsystem.h>

#include <functional>
#include <string>

#include "fault_switch.h"
#include "image_symbols.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

using faults::Function;

// Each test installs the switch first and disarms it after, so a fault armed by one test cannot
// fail calls in the next.
class FaultSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { faults::Install(); }
    void TearDown() override { faults::Disarm(); }
};

// A call of one function of the list, its result as an integer; it frees what it made.
struct Case {
    Function function;
    std::function<std::uintptr_t()> call;
    // What the call returns when the function is failed; a working call must return anything else.
    std::uintptr_t failure;
    // What GetLastError must report right after the failed call.
    DWORD error;
};

std::vector<Case> Cases()
{
    const auto brush = [] {
        HBRUSH made = CreateSolidBrush(RGB(1, 2, 3));
        // The owner frees the brush as the lambda returns; only the handle's value leaves it, to
        // be compared.
        OwnedBrush owner(made);
        return reinterpret_cast<std::uintptr_t>(made);
    };
    const auto memoryDc = [] {
        HDC made = CreateCompatibleDC(nullptr);
        MemoryDc owner(made);
        return reinterpret_cast<std::uintptr_t>(made);
    };
    const auto backgroundColour = [] {
        MemoryDc dc(CreateCompatibleDC(nullptr));
        // SetBkColor returns the previous colour, so only CLR_INVALID marks a failure.
        return static_cast<std::uintptr_t>(SetBkColor(dc.Get(), RGB(4, 5, 6)));
    };
    const auto library = [] {
        HMODULE loaded = LoadLibraryA("COMCTL32.DLL");
        // A failed load leaves nothing to free, and its null handle is the result.
        if (loaded) FreeLibrary(loaded);
        return reinterpret_cast<std::uintptr_t>(loaded);
    };
    const auto entryPoint = [] {
        HMODULE winmm = LoadLibraryW(L"winmm.dll");
        const auto found = reinterpret_cast<std::uintptr_t>(GetProcAddress(winmm, "timeGetTime"));
        FreeLibrary(winmm);
        return found;
    };
    // Resolved by name, the function comes through the switch as well.
    const auto timerResolution = [] {
        HMODULE winmm = LoadLibraryW(L"winmm.dll");
        using Period = MMRESULT(WINAPI*)(UINT);
        const auto begin = reinterpret_cast<Period>(reinterpret_cast<void*>(GetProcAddress(winmm, "timeBeginPeriod")));
        const auto end = reinterpret_cast<Period>(reinterpret_cast<void*>(GetProcAddress(winmm, "timeEndPeriod")));
        const MMRESULT result = begin(1);
        // The period is ended only when it was begun, so a failed begin leaves the timer
        // resolution as it was.
        if (result == TIMERR_NOERROR) end(1);
        FreeLibrary(winmm);
        return static_cast<std::uintptr_t>(result);
    };
    const auto screenDc = [] {
        HDC dc = GetDC(nullptr);
        // A failed GetDC returns null, which is then not released.
        if (dc) ReleaseDC(nullptr, dc);
        return reinterpret_cast<std::uintptr_t>(dc);
    };
    return {
        {Function::CreateSolidBrush, brush, 0, ERROR_NOT_ENOUGH_MEMORY},
        {Function::CreateCompatibleDC, memoryDc, 0, ERROR_NOT_ENOUGH_MEMORY},
        {Function::SetBkColor, backgroundColour, CLR_INVALID, ERROR_NOT_ENOUGH_MEMORY},
        {Function::LoadLibraryA, library, 0, ERROR_MOD_NOT_FOUND},
        {Function::GetProcAddress, entryPoint, 0, ERROR_PROC_NOT_FOUND},
        {Function::timeBeginPeriod, timerResolution, TIMERR_NOCANDO, ERROR_NOT_ENOUGH_MEMORY},
        {Function::GetDC, screenDc, 0, ERROR_NOT_ENOUGH_MEMORY},
    };
}

TEST_F(FaultSwitchTest, TheKthCallFailsOnceWithThePlatformsErrorValue)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(faults::NameOf(c.function));
        ASSERT_TRUE(faults::Patched(c.function));
        // With the third field 2 and the last false, only the second call fails: the first and
        // third must succeed.
        faults::Arm({c.function, 0, 2, false});
        EXPECT_NE(c.call(), c.failure) << "the first call";
        // Cleared first, so the check below sees only what the failed call set.
        SetLastError(0);
        EXPECT_EQ(c.call(), c.failure) << "the second call";
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_NE(c.call(), c.failure) << "the third call";
        // The test expects the count at 1 for every case, so each Arm starts it anew.
        EXPECT_EQ(faults::Fired(), 1);
    }
}

TEST_F(FaultSwitchTest, EveryCallFromTheKthOnFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(faults::NameOf(c.function));
        ASSERT_TRUE(faults::Patched(c.function));
        // With the last field true, every call from the second on fails: calls 2 to 4 below make
        // the count 3.
        faults::Arm({c.function, 0, 2, true});
        EXPECT_NE(c.call(), c.failure) << "the first call";
        for (int call = 2; call <= 4; ++call) EXPECT_EQ(c.call(), c.failure) << "call " << call;
        EXPECT_EQ(faults::Fired(), 3);
        faults::Disarm();
        // After Disarm the same call works again.
        EXPECT_NE(c.call(), c.failure) << "disarmed";
    }
}

// Two places that call the same function, each a function of its own so that it can be named.
__attribute__((noinline)) std::uintptr_t BrushFromHere()
{
    // The handle, 0 when the call was failed, is freed on return and compared only as a number.
    OwnedBrush brush(CreateSolidBrush(RGB(7, 8, 9)));
    return reinterpret_cast<std::uintptr_t>(brush.Get());
}

__attribute__((noinline)) std::uintptr_t BrushFromThere()
{
    OwnedBrush brush(CreateSolidBrush(RGB(9, 8, 7)));
    return reinterpret_cast<std::uintptr_t>(brush.Get());
}

// Calls are counted where they are made, and a fault can be aimed at one place.
TEST_F(FaultSwitchTest, CallsAreCountedBySiteAndAFaultFailsOnlyItsSite)
{
    // Counts start from nothing, so only the four calls below are summed.
    faults::ResetCounts();
    for (int i = 0; i < 3; ++i) BrushFromHere();
    BrushFromThere();
    std::map<std::string, int> bySite;
    // Function::Count matches no real site, so the assert below fails if no call from
    // BrushFromThere was found.
    faults::Site there{Function::Count, 0};
    for (const auto& [site, calls] : faults::Calls()) {
        if (site.function != Function::CreateSolidBrush) continue;
        const std::string function = FunctionAt(site.offset);
        // The text up to the first '+' is the function's name, so calls from anywhere inside one
        // function add up under one key.
        bySite[function.substr(0, function.find('+'))] += calls;
        if (function.find("BrushFromThere") != std::string::npos) there = site;
    }
    EXPECT_EQ((bySite["solitario::testing::(anonymous namespace)::BrushFromHere()"]), 3);
    EXPECT_EQ((bySite["solitario::testing::(anonymous namespace)::BrushFromThere()"]), 1);
    ASSERT_EQ(there.function, Function::CreateSolidBrush);

    // Aimed at the offset of BrushFromThere's call, from its first call on: BrushFromHere's calls
    // still succeed, and each call from there fails, two in all.
    faults::Arm({Function::CreateSolidBrush, there.offset, 1, true});
    EXPECT_NE(BrushFromHere(), 0u);
    EXPECT_EQ(BrushFromThere(), 0u);
    EXPECT_NE(BrushFromHere(), 0u);
    EXPECT_EQ(BrushFromThere(), 0u);
    EXPECT_EQ(faults::Fired(), 2);
}

TEST_F(FaultSwitchTest, FunctionsAreNamedBothWays)
{
    for (int i = 0; i < static_cast<int>(Function::Count); ++i) {
        const auto function = static_cast<Function>(i);
        // Each name maps back to its own function, so a name read from a command line or report
        // finds the same one.
        EXPECT_EQ(faults::FunctionNamed(faults::NameOf(function)), function) << faults::NameOf(function);
    }
    // An unknown name gives Count, the value that names no function.
    EXPECT_EQ(faults::FunctionNamed("NoSuchFunction"), Function::Count);
}

}  // namespace
}  // namespace solitario::testing
