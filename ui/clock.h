// The local time of day as the system keeps it, handed to the shuffle before the first deal.
#pragma once

#include "core/clock.h"

namespace solitario {

// GetLocalTime: the system's own local time, good past 2038 in the 32-bit build too.
TimeOfDay SystemLocalTimeOfDay();
void UseSystemClockForDeals();

}  // namespace solitario
