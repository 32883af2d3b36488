// The odds of the day: every deal the clock can produce, played by always-play, and a uniform
// sample of them solved for perfect play.
#pragma once

#include "core/time_of_day.h"

namespace solitario {

constexpr long DEFAULT_ODDS_SAMPLE = 40000;

struct OddsOptions {
    long sample = DEFAULT_ODDS_SAMPLE;
    int threads = 0;  // 0: one per core
    int firstMillisecond = 0;
    int lastMillisecond = MS_PER_DAY - 1;  // included
};

// Prints the report ("key value" lines) on standard output; returns the exit code.
int RunOdds(const OddsOptions& options);

}  // namespace solitario
