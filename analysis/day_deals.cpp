#include "analysis/day_deals.h"

#include <random>

#include "analysis/census_work.h"

namespace solitario {

namespace {

constexpr int DAY_CHUNK_MS = 1000000;  // the day counted in chunks of a million milliseconds

}  // namespace

std::vector<long> CountDeals(const DayRange& range, int threads, const char* what)
{
    std::vector<long> dealsBefore(static_cast<std::size_t>(range.chunks) + 1, 0);
    RunOnThreads(threads, range.chunks, what, [&](int, long chunk) {
        long count = 0;
        for (int ms = range.ChunkFirst(chunk); ms <= range.ChunkLast(chunk); ++ms) {
            count += range.StartsDeal(ms);
        }
        dealsBefore[static_cast<std::size_t>(chunk) + 1] = count;
    });
    for (long chunk = 0; chunk < range.chunks; ++chunk) {
        dealsBefore[chunk + 1] += dealsBefore[chunk];
    }
    return dealsBefore;
}

std::vector<long> SampleOrdinals(long total, long count, std::uint64_t randomSeed)
{
    std::vector<long> chosen;
    if (count >= total) {
        for (long i = 0; i < total; ++i) chosen.push_back(i);
        return chosen;
    }
    // The generator's top 53 bits as a double in [0, 1), written out: the standard library's
    // distributions differ between libraries, the generator does not.
    std::mt19937_64 random(randomSeed);
    constexpr double UNIT = 1.0 / 9007199254740992.0;  // 2^-53
    constexpr int SHIFT_TO_53_BITS = 11;
    for (long i = 0; i < total && static_cast<long>(chosen.size()) < count; ++i) {
        const double u = static_cast<double>(random() >> SHIFT_TO_53_BITS) * UNIT;
        if (static_cast<double>(total - i) * u <
            static_cast<double>(count - static_cast<long>(chosen.size()))) {
            chosen.push_back(i);
        }
    }
    return chosen;
}

std::vector<std::uint32_t> SampleDealSeeds(long count, std::uint64_t randomSeed, int threads)
{
    // A deal is numbered at the first millisecond of its seed, so each deal is equally likely to
    // be drawn.
    const DayRange day(0, MS_PER_DAY - 1, DAY_CHUNK_MS);
    const std::vector<long> dealsBefore = CountDeals(day, threads, "deal sample: counting");
    const std::vector<long> ordinals = SampleOrdinals(dealsBefore.back(), count, randomSeed);
    std::vector<std::uint32_t> seeds;
    auto next = ordinals.begin();
    long ordinal = 0;
    for (int ms = 0; ms < MS_PER_DAY && next != ordinals.end(); ++ms) {
        if (!day.StartsDeal(ms)) continue;
        if (ordinal == *next) {
            seeds.push_back(SeedOfMillisecond(ms));
            ++next;
        }
        ++ordinal;
    }
    return seeds;
}

}  // namespace solitario
