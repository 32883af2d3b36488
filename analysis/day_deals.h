// Deals of the day drawn at random, the same in every run: the sample that the odds solve, and
// the deals of the decider's check and benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "core/cards.h"

namespace solitario {

// Selection sampling: `count` of the ordinals 0..total-1 (all of them when count >= total), each
// set of that size equally likely, in increasing order, drawn from a generator seeded with
// `randomSeed`.
std::vector<long> SampleOrdinals(long total, long count, std::uint64_t randomSeed);

// The seeds of `count` distinct deals of the day, in the order of their first millisecond.
std::vector<std::uint32_t> SampleDealSeeds(long count, std::uint64_t randomSeed);

StockTable DealOfSeed(std::uint32_t seed);

}  // namespace solitario
