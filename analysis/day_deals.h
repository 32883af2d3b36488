// Deals of the day for the decider's check and benchmark: a uniform sample of the distinct deals
// the clock can make, drawn from a fixed seed so that every run draws the same.
#pragma once

#include <cstdint>
#include <vector>

#include "core/cards.h"

namespace solitario {

// The seeds of `count` distinct deals of the day, in the order of their first millisecond.
std::vector<std::uint32_t> SampleDealSeeds(long count, std::uint64_t randomSeed);

StockTable DealOfSeed(std::uint32_t seed);

}  // namespace solitario
