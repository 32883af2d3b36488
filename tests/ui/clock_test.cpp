// The clock the window layer hands to the shuffle: the system's local time, as GetLocalTime
// gives it. The time of day is checked at fixed times whose fields all differ, with this
// executable's own import of GetLocalTime pointed at a stopped clock: against the wall clock of
// the moment, a field read in place of another passes whenever the two happen to agree. The test
// command runs this in a zone five and a half hours east of UTC, where the system's local time,
// UTC and the C runtime's reading of the TZ variable all differ.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "core/shuffle.h"
#include "core/time_of_day.h"
#include "ui/clock.h"

namespace solitario::testing {
namespace {

constexpr int ZONE_OFFSET_MS = 5 * MS_PER_HOUR + 30 * MS_PER_MINUTE;

using solitario::MillisecondOfDay;

int MillisecondOfDay(const SYSTEMTIME& t)
{
    return MillisecondOfDay(TimeOfDay{t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
}

SYSTEMTIME stoppedAt{};

void WINAPI StoppedGetLocalTime(SYSTEMTIME* time) { *time = stoppedAt; }

// This executable's import slot of GetLocalTime, or null when it imports none.
void** GetLocalTimeSlot()
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* import = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(import->Name), "GetLocalTime") == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

// While it lives, every GetLocalTime call of this executable's code answers `time`.
class StoppedClock {
public:
    explicit StoppedClock(const SYSTEMTIME& time) : slot_(GetLocalTimeSlot())
    {
        stoppedAt = time;
        if (slot_) saved_ = Swap(reinterpret_cast<void*>(&StoppedGetLocalTime));
    }
    ~StoppedClock()
    {
        if (slot_) Swap(saved_);
    }
    StoppedClock(const StoppedClock&) = delete;
    StoppedClock& operator=(const StoppedClock&) = delete;

    bool Stopped() const { return slot_ != nullptr; }

private:
    void* Swap(void* function)
    {
        DWORD old = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
        void* const previous = *slot_;
        *slot_ = function;
        VirtualProtect(slot_, sizeof *slot_, old, &old);
        return previous;
    }

    void** slot_;
    void* saved_ = nullptr;
};

// Times whose hour, minute, second and millisecond all differ from one another, so that a field
// read in place of another gives another time; the last ones are a day's ends.
const SYSTEMTIME FIXED_TIMES[] = {
    {2026, 12, 6, 12, 12, 34, 56, 789},
    {2026, 12, 6, 12, 7, 8, 9, 10},
    {2038, 1, 2, 19, 3, 14, 7, 678},
    {2026, 12, 6, 12, 23, 59, 58, 997},
    {2026, 12, 6, 12, 0, 1, 2, 3},
};

::testing::AssertionResult SameTimeOfDay(const TimeOfDay& read, const SYSTEMTIME& expected)
{
    if (read.hour == expected.wHour && read.minute == expected.wMinute &&
        read.second == expected.wSecond && read.millisecond == expected.wMilliseconds) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "read " << read.hour << ":" << read.minute << ":" << read.second << "." << read.millisecond
           << ", the clock stood at " << expected.wHour << ":" << expected.wMinute << ":"
           << expected.wSecond << "." << expected.wMilliseconds;
}

TEST(SystemClockTest, RunsInAZoneAwayFromUtc)
{
    SYSTEMTIME local;
    SYSTEMTIME utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    const int offset = (MillisecondOfDay(local) - MillisecondOfDay(utc) + MS_PER_DAY) % MS_PER_DAY;
    // To the minute: the two readings may fall either side of a millisecond or a second.
    EXPECT_NEAR(offset, ZONE_OFFSET_MS, MS_PER_SECOND) << "TZ is not <+0530>-5:30 here";
}

TEST(SystemClockTest, SourceGivesGetLocalTimesTimeOfDay)
{
    for (const SYSTEMTIME& time : FIXED_TIMES) {
        const StoppedClock clock(time);
        ASSERT_TRUE(clock.Stopped()) << "this executable imports no GetLocalTime";
        EXPECT_TRUE(SameTimeOfDay(SystemLocalTimeOfDay(), time));
    }
}

TEST(SystemClockTest, DealsReadItOnceHandedIn)
{
    ASSERT_NE(GetLocalTimeSlot(), nullptr) << "this executable imports no GetLocalTime";
    UseSystemClockForDeals();
    for (const SYSTEMTIME& time : FIXED_TIMES) {
        const StoppedClock clock(time);
        EXPECT_TRUE(SameTimeOfDay(LocalTimeOfDay(), time));
    }
    SetTimeOfDaySource(nullptr);
}

}  // namespace
}  // namespace solitario::testing
