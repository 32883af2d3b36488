/*
 * Converts a 64-bit millisecond instant into a time of day. TimeOfDayAt splits off the millisecond
 * by rounding-down division, then lets the given calendar fill hour, minute and second, counting
 * them in UTC when there is no calendar or it fails. On Windows HOST_CALENDAR is null, so
 * HostTimeOfDay always takes the UTC count there.
 */
#include "core/clock.h"

#include <chrono>
#if !defined(_WIN32)
#include <ctime>
#endif

namespace solitario {

namespace {

// Division that rounds down, so that instants before the epoch keep a time of day in range.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    // Plain division truncates toward zero: -1500 / 1000 gives -1 with remainder -500, so the
    // result becomes -2.
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

void SetUtcTimeOfDay(std::int64_t epochSeconds, TimeOfDay& time)
{
    // Always 0..86399, even before the epoch: -1 gives 86399, that is 23:59:59.
    const std::int64_t secondOfDay =
        epochSeconds - FloorDivide(epochSeconds, SECONDS_PER_DAY) * SECONDS_PER_DAY;
    time.hour = static_cast<int>(secondOfDay / SECONDS_PER_HOUR);
    time.minute = static_cast<int>(secondOfDay % SECONDS_PER_HOUR / SECONDS_PER_MINUTE);
    time.second = static_cast<int>(secondOfDay % SECONDS_PER_MINUTE);
}

#if !defined(_WIN32)
static_assert(sizeof(std::time_t) >= sizeof(std::int64_t),
              "a 32-bit time_t loses the local time in 2038");

bool CLibraryLocalTime(std::int64_t epochSeconds, TimeOfDay& local)
{
    const std::time_t seconds = static_cast<std::time_t>(epochSeconds);
    std::tm calendar{};
    // On failure TimeOfDayAt falls back to the UTC count.
    if (localtime_r(&seconds, &calendar) == nullptr) return false;
    local.hour = calendar.tm_hour;
    local.minute = calendar.tm_min;
    local.second = calendar.tm_sec;
    return true;
}
#endif

}  // namespace

#if defined(_WIN32)
const LocalCalendar HOST_CALENDAR = nullptr;
#else
const LocalCalendar HOST_CALENDAR = CLibraryLocalTime;
#endif

TimeOfDay TimeOfDayAt(EpochMilliseconds instant, LocalCalendar calendar)
{
    const std::int64_t seconds = FloorDivide(instant, MS_PER_SECOND);
    TimeOfDay time{};
    // Always 0..999 because seconds rounds down: -1500 ms is second -2, millisecond 500.
    time.millisecond = static_cast<int>(instant - seconds * MS_PER_SECOND);
    if (calendar == nullptr || !calendar(seconds, time)) SetUtcTimeOfDay(seconds, time);
    return time;
}

EpochMilliseconds SystemClockMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TimeOfDay HostTimeOfDay() { return TimeOfDayAt(SystemClockMilliseconds(), HOST_CALENDAR); }

}  // namespace solitario
