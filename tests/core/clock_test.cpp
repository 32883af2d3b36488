#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/shuffle.h"

namespace solitario {
namespace {

// Instants in milliseconds since the epoch, written out independently of the program.
constexpr EpochMilliseconds FIRST_SECOND_PAST_32_BITS = 2147483648000;  // 2038-01-19 03:14:08 UTC
constexpr EpochMilliseconds LEAP_DAY_2040 = 2214172798123;              // 2040-02-29 23:59:58.123
constexpr EpochMilliseconds YEAR_2200 = 7258118401500;                  // 2200-01-01 00:00:01.500
constexpr EpochMilliseconds BEFORE_EPOCH = -1;                          // 1969-12-31 23:59:59.999

std::string Text(const TimeOfDay& t)
{
    return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" +
           std::to_string(t.second) + "." + std::to_string(t.millisecond);
}

bool FailingCalendar(std::int64_t, TimeOfDay&) { return false; }

TEST(ClockWithoutCalendarTest, TimeOfDayIsCountedInUtc)
{
    // Never the milliseconds alone: that would leave only a thousand different deals.
    for (LocalCalendar calendar : {LocalCalendar{nullptr}, LocalCalendar{FailingCalendar}}) {
        EXPECT_EQ(Text(TimeOfDayAt(FIRST_SECOND_PAST_32_BITS, calendar)), "3:14:8.0");
        EXPECT_EQ(Text(TimeOfDayAt(LEAP_DAY_2040, calendar)), "23:59:58.123");
        EXPECT_EQ(Text(TimeOfDayAt(YEAR_2200, calendar)), "0:0:1.500");
        EXPECT_EQ(Text(TimeOfDayAt(BEFORE_EPOCH, calendar)), "23:59:59.999");
    }
}

// The C library's calendar exists in the native build only: the Windows build takes the
// system's local time from the window layer (tested there).
#if !defined(_WIN32)
constexpr EpochMilliseconds JUNE_2040 = 2222147096789;  // 2040-06-01 07:04:56.789 UTC

// Five and a half hours east of Greenwich, no summer time: a zone whose offset moves the date.
const char* const ZONE_EAST = "<+0530>-5:30";
constexpr std::time_t ZONE_EAST_OFFSET_SECONDS = 5 * 3600 + 30 * 60;
const char* const ZONE_UTC = "UTC0";

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        hadZone_ = zone != nullptr;
        if (hadZone_) savedZone_ = zone;
    }
    void TearDown() override
    {
        if (hadZone_) {
            setenv("TZ", savedZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        SetTimeOfDaySource(nullptr);
    }
    static void UseZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string savedZone_;
};

TEST_F(ClockTest, LocalCalendarPlacesInstantsPast2038)
{
    struct Case {
        const char* zone;
        EpochMilliseconds instant;
        TimeOfDay expected;
    };
    const std::vector<Case> cases = {
        {ZONE_UTC, FIRST_SECOND_PAST_32_BITS, {3, 14, 8, 0}},
        {ZONE_UTC, LEAP_DAY_2040, {23, 59, 58, 123}},
        {ZONE_EAST, LEAP_DAY_2040, {5, 29, 58, 123}},
        {ZONE_EAST, YEAR_2200, {5, 30, 1, 500}},
        {ZONE_UTC, BEFORE_EPOCH, {23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        UseZone(c.zone);
        EXPECT_EQ(Text(TimeOfDayAt(c.instant, HOST_CALENDAR)), Text(c.expected))
            << c.zone << " " << c.instant;
    }
}

EpochMilliseconds clockReading = 0;
TimeOfDay ClockAtReading() { return TimeOfDayAt(clockReading, HOST_CALENDAR); }

TEST_F(ClockTest, ClockAfter2038SeedsTheDealFromItsLocalTimeOfDay)
{
    UseZone(ZONE_EAST);
    clockReading = JUNE_2040;  // 12:34:56.789 in that zone
    SetTimeOfDaySource(ClockAtReading);
    SeedFromTimeOfDay();
    EXPECT_EQ(RandomState, 0x4730F0CAu);  // 45296.789 as a single-precision number
}

TEST_F(ClockTest, DefaultSourceReadsTheSystemClockInTheLocalZone)
{
    UseZone(ZONE_EAST);
    SetTimeOfDaySource(nullptr);
    // Bracketed by the C library's own clock; a minute boundary in between means try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const TimeOfDay now = LocalTimeOfDay();
        const std::time_t after = std::time(nullptr);
        if (before / 60 != after / 60) continue;
        const std::time_t shifted = before + ZONE_EAST_OFFSET_SECONDS;
        std::tm local{};
        gmtime_r(&shifted, &local);
        EXPECT_EQ(now.hour, local.tm_hour);
        EXPECT_EQ(now.minute, local.tm_min);
        EXPECT_GE(now.millisecond, 0);
        EXPECT_LT(now.millisecond, 1000);
        return;
    }
    FAIL() << "the minute kept changing";
}
#endif

}  // namespace
}  // namespace solitario
