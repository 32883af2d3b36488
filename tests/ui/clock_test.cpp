// The clock the window layer hands to the shuffle: the system's local time, as GetLocalTime
// gives it. The test command runs this in a zone five and a half hours east of UTC, where the
// system's local time, UTC and the C runtime's reading of the TZ variable all differ.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/shuffle.h"
#include "core/time_of_day.h"
#include "ui/clock.h"

namespace solitario::testing {
namespace {

constexpr int ATTEMPTS = 5;
constexpr int ZONE_OFFSET_MS = 5 * MS_PER_HOUR + 30 * MS_PER_MINUTE;

using solitario::MillisecondOfDay;

int MillisecondOfDay(const SYSTEMTIME& t)
{
    return MillisecondOfDay(TimeOfDay{t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
}

// Reads `clock` between two readings of GetLocalTime and expects it between them; a midnight in
// between means try again.
template <typename Clock>
void ExpectReadsGetLocalTime(Clock clock)
{
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        SYSTEMTIME before;
        GetLocalTime(&before);
        const TimeOfDay read = clock();
        SYSTEMTIME after;
        GetLocalTime(&after);
        if (MillisecondOfDay(after) < MillisecondOfDay(before)) continue;
        EXPECT_GE(MillisecondOfDay(read), MillisecondOfDay(before));
        EXPECT_LE(MillisecondOfDay(read), MillisecondOfDay(after));
        return;
    }
    FAIL() << "midnight passed at every attempt";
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
    ExpectReadsGetLocalTime(SystemLocalTimeOfDay);
}

TEST(SystemClockTest, DealsReadItOnceHandedIn)
{
    UseSystemClockForDeals();
    ExpectReadsGetLocalTime(LocalTimeOfDay);
    SetTimeOfDaySource(nullptr);
}

}  // namespace
}  // namespace solitario::testing
