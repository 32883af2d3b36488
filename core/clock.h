// The time of day the deal is seeded from, taken from a 64-bit count of milliseconds since the
// epoch so that it keeps working long after 2038.
#pragma once

#include <cstdint>

namespace solitario {

// The units of the clock, the only place they are written.
constexpr int MS_PER_SECOND = 1000;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int MINUTES_PER_HOUR = 60;
constexpr int HOURS_PER_DAY = 24;
constexpr int SECONDS_PER_HOUR = MINUTES_PER_HOUR * SECONDS_PER_MINUTE;
constexpr int SECONDS_PER_DAY = HOURS_PER_DAY * SECONDS_PER_HOUR;
constexpr int MS_PER_MINUTE = SECONDS_PER_MINUTE * MS_PER_SECOND;
constexpr int MS_PER_HOUR = MINUTES_PER_HOUR * MS_PER_MINUTE;
constexpr int MS_PER_DAY = HOURS_PER_DAY * MS_PER_HOUR;

struct TimeOfDay {
    int hour;
    int minute;
    int second;
    int millisecond;
};

// Milliseconds since 1970-01-01 00:00:00 UTC.
using EpochMilliseconds = std::int64_t;

// Fills the local hour, minute and second of a whole second since the epoch (the millisecond is
// left alone); false when the calendar cannot place that second.
using LocalCalendar = bool (*)(std::int64_t epochSeconds, TimeOfDay& local);

// The local time of day at an instant. Without a calendar, or when it fails, the time of day is
// counted in UTC: the deal still depends on the whole time of day, not on its milliseconds alone.
TimeOfDay TimeOfDayAt(EpochMilliseconds instant, LocalCalendar calendar);

EpochMilliseconds SystemClockMilliseconds();

// The C library's local calendar (localtime_r on a 64-bit time_t). Null in the Windows build:
// there the C runtime's clock is 32-bit in the shipped i686 executable and follows a TZ variable
// that the system's own local time ignores, so the window layer hands the shuffle the system's
// local time instead.
extern const LocalCalendar HOST_CALENDAR;

// Now, by the system clock and HOST_CALENDAR: the shuffle's clock until another is handed in.
TimeOfDay HostTimeOfDay();

}  // namespace solitario
