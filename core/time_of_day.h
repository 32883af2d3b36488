// Times of day as the analysis tools count them: milliseconds since midnight, and back.
#pragma once

#include "core/clock.h"

namespace solitario {

constexpr int MS_PER_SECOND = 1000;
constexpr int SECONDS_PER_MINUTE = 60;
constexpr int MINUTES_PER_HOUR = 60;
constexpr int HOURS_PER_DAY = 24;
constexpr int MS_PER_MINUTE = SECONDS_PER_MINUTE * MS_PER_SECOND;
constexpr int MS_PER_HOUR = MINUTES_PER_HOUR * MS_PER_MINUTE;
constexpr int MS_PER_DAY = HOURS_PER_DAY * MS_PER_HOUR;

inline TimeOfDay TimeOfMillisecond(int ms)
{
    return {ms / MS_PER_HOUR, ms / MS_PER_MINUTE % MINUTES_PER_HOUR,
            ms / MS_PER_SECOND % SECONDS_PER_MINUTE, ms % MS_PER_SECOND};
}

inline int MillisecondOfDay(const TimeOfDay& t)
{
    return t.hour * MS_PER_HOUR + t.minute * MS_PER_MINUTE + t.second * MS_PER_SECOND +
           t.millisecond;
}

}  // namespace solitario
