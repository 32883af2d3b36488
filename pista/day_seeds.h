// The seeds the clock deals from, walked in order of the time of day. A deal is a function of
// its seed, the single-precision bit pattern of the seconds since midnight: before 04:33:04 every
// millisecond has a seed of its own, and from then on neighbouring milliseconds round to the same
// single-precision number, so that every bit pattern up to the end of the day is a seed.
#pragma once

#include <cstdint>

#include "core/shuffle_generator.h"
#include "core/time_of_day.h"

namespace solitario::pista {

// The first millisecond from which neighbouring milliseconds share seeds: 16,384 seconds, where
// the step between single-precision numbers grows past a millisecond.
constexpr int FIRST_SHARED_MS = 16384 * MS_PER_SECOND;

// The first millisecond of the day whose seed this is; -1 for a bit pattern no millisecond makes.
int FirstMsOfSeed(std::uint32_t seed);

// The distinct seeds dealt by the milliseconds firstMs..lastMs, both included, in order: visit
// is called once for each seed with that seed.
template <typename Visit>
void ForEachSeed(int firstMs, int lastMs, Visit&& visit)
{
    const int ownEnd = lastMs < FIRST_SHARED_MS ? lastMs : FIRST_SHARED_MS - 1;
    for (int ms = firstMs; ms <= ownEnd; ++ms) visit(SeedOfMillisecond(ms));
    if (lastMs < FIRST_SHARED_MS) return;
    const std::uint32_t first = SeedOfMillisecond(firstMs > FIRST_SHARED_MS ? firstMs : FIRST_SHARED_MS);
    const std::uint32_t last = SeedOfMillisecond(lastMs);
    for (std::uint32_t seed = first; seed <= last; ++seed) visit(seed);
}

// How many distinct seeds ForEachSeed visits for that range.
long SeedsIn(int firstMs, int lastMs);

}  // namespace solitario::pista
