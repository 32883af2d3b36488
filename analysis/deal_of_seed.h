// The deal a seed makes, with the ordered deck built once: the analysis tools, the benchmarks and
// the companion deal millions of seeds.
#pragma once

#include <cstdint>

#include "core/cards.h"

namespace solitario {

StockTable DealOfSeed(std::uint32_t seed);

}  // namespace solitario
