// Times of day for the analysis tests: milliseconds drawn over the whole day.
#pragma once

#include <random>
#include <vector>

#include "core/time_of_day.h"

namespace solitario::testing {

// Milliseconds spread over the whole day, where seeds are unique and where they are shared.
inline std::vector<int> SpreadMilliseconds(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> ms(0, MS_PER_DAY - 1);
    std::vector<int> times;
    for (int i = 0; i < count; ++i) times.push_back(ms(random));
    return times;
}

}  // namespace solitario::testing
