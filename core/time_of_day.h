// Times of day as the analysis tools count them: milliseconds since midnight, and back.
#pragma once

#include "core/clock.h"

namespace solitario {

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
