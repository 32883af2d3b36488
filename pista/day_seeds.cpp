#include "pista/day_seeds.h"

#include <cstring>

namespace solitario::pista {

int FirstMsOfSeed(std::uint32_t seed)
{
    float seconds;
    static_assert(sizeof seconds == sizeof seed);
    std::memcpy(&seconds, &seed, sizeof seed);
    // The last milliseconds of the day round up to 86,400 seconds itself.
    constexpr float SECONDS_PER_DAY = HOURS_PER_DAY * MINUTES_PER_HOUR * SECONDS_PER_MINUTE;
    if (!(seconds >= 0.0f && seconds <= SECONDS_PER_DAY)) return -1;
    // The milliseconds that round to this number lie within a step of it (8 ms at most).
    constexpr int REACH = 16;
    const int near = static_cast<int>(static_cast<double>(seconds) * MS_PER_SECOND);
    for (int ms = near - REACH; ms <= near + REACH; ++ms) {
        if (ms >= 0 && ms < MS_PER_DAY && SeedOfMillisecond(ms) == seed) return ms;
    }
    return -1;
}

long SeedsIn(int firstMs, int lastMs)
{
    long count = 0;
    const int ownEnd = lastMs < FIRST_SHARED_MS ? lastMs : FIRST_SHARED_MS - 1;
    if (ownEnd >= firstMs) count += ownEnd - firstMs + 1;
    if (lastMs >= FIRST_SHARED_MS) {
        const std::uint32_t first = SeedOfMillisecond(firstMs > FIRST_SHARED_MS ? firstMs : FIRST_SHARED_MS);
        count += static_cast<long>(SeedOfMillisecond(lastMs) - first) + 1;
    }
    return count;
}

}  // namespace solitario::pista
