// The seeds the clock deals from, walked in order of the time of day. A deal is a function of
// its seed, the single-precision bit pattern of the seconds since midnight: before 04:33:04 every
// millisecond has a seed of its own, and from then on neighbouring milliseconds round to the same
// single-precision number, so that every bit pattern up to the end of the day is a seed.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/time_of_day.h"

namespace solitario::pista {

// The first millisecond from which neighbouring milliseconds share seeds: 16,384 seconds, where
// the step between single-precision numbers grows past a millisecond.
constexpr int FIRST_SHARED_MS = 16384 * MS_PER_SECOND;

// The seed of a millisecond of the day, as SeedForTime makes it: the time of day in whole
// milliseconds is exact as a double, so dividing it alone rounds as the shuffle's sum does.
// Inline: the search of the whole day takes sixteen million of them.
inline std::uint32_t SeedOfMs(int ms)
{
    const auto seconds = static_cast<float>(static_cast<double>(ms) / MS_PER_SECOND);
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof seconds);
    std::memcpy(&bits, &seconds, sizeof bits);
    return bits;
}

// The first millisecond of the day whose seed this is; -1 for a bit pattern no millisecond makes.
int FirstMsOfSeed(std::uint32_t seed);

// The distinct seeds dealt by the milliseconds firstMs..lastMs, both included, in order: visit
// is called once for each seed with that seed.
template <typename Visit>
void ForEachSeed(int firstMs, int lastMs, Visit&& visit)
{
    const int ownEnd = lastMs < FIRST_SHARED_MS ? lastMs : FIRST_SHARED_MS - 1;
    for (int ms = firstMs; ms <= ownEnd; ++ms) visit(SeedOfMs(ms));
    if (lastMs < FIRST_SHARED_MS) return;
    const std::uint32_t first = SeedOfMs(firstMs > FIRST_SHARED_MS ? firstMs : FIRST_SHARED_MS);
    const std::uint32_t last = SeedOfMs(lastMs);
    for (std::uint32_t seed = first; seed <= last; ++seed) visit(seed);
}

// How many distinct seeds ForEachSeed visits for that range.
long SeedsIn(int firstMs, int lastMs);

}  // namespace solitario::pista
