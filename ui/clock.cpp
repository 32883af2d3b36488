/*
 * Reads the system's local time of day and installs that reader as the shuffle's time source for
 * deals.
 */
#include "ui/clock.h"

#include <windows.h>

#include "core/shuffle.h"

namespace solitario {

TimeOfDay SystemLocalTimeOfDay()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

void UseSystemClockForDeals() { SetTimeOfDaySource(SystemLocalTimeOfDay); }

}  // namespace solitario
