// Deals of the day drawn at random, the same in every run: the sample that the odds solve, and
// the deals of the decider's check and benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/census_work.h"
#include "analysis/deal_of_seed.h"
#include "core/cards.h"

namespace solitario {

// The deals that start before each chunk of the range, and their total at the end: the numbering
// of the range's deals that a sample is drawn from. Counted on the threads; `what` names the work
// in the progress report.
std::vector<long> CountDeals(const DayRange& range, int threads, const char* what);

// Selection sampling: `count` of the ordinals 0..total-1 (all of them when count >= total), each
// set of that size equally likely, in increasing order, drawn from a generator seeded with
// `randomSeed`.
std::vector<long> SampleOrdinals(long total, long count, std::uint64_t randomSeed);

// The seeds of `count` distinct deals of the whole day (all of them when count is at least their
// number), in the order of their first millisecond: the ordinals SampleOrdinals draws among them.
std::vector<std::uint32_t> SampleDealSeeds(long count, std::uint64_t randomSeed, int threads);

}  // namespace solitario
