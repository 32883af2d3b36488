#include "analysis/day_deals.h"

#include <random>

#include "analysis/census_work.h"
#include "core/shuffle.h"

namespace solitario {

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

std::vector<std::uint32_t> SampleDealSeeds(long count, std::uint64_t randomSeed)
{
    // A deal is counted at the first millisecond of its seed, so each deal is equally likely to
    // be drawn.
    const DayRange day(0, MS_PER_DAY - 1, MS_PER_DAY);
    long deals = 0;
    for (int ms = 0; ms < MS_PER_DAY; ++ms) deals += day.StartsDeal(ms);
    // Selection sampling: each deal is kept with the chance that leaves exactly `count` kept.
    std::mt19937_64 random(randomSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::uint32_t> seeds;
    long seen = 0;
    for (int ms = 0; ms < MS_PER_DAY && static_cast<long>(seeds.size()) < count; ++ms) {
        if (!day.StartsDeal(ms)) continue;
        const long wanted = count - static_cast<long>(seeds.size());
        if (static_cast<double>(deals - seen) * unit(random) < static_cast<double>(wanted)) {
            seeds.push_back(SeedOfMillisecond(ms));
        }
        ++seen;
    }
    return seeds;
}

StockTable DealOfSeed(std::uint32_t seed)
{
    // Built once: deals are made in the timed loops of the check and the benchmark.
    static const OrderedDeck deck = [] {
        OrderedDeck ordered;
        BuildOrderedDeck(ordered);
        return ordered;
    }();
    StockTable stock;
    DealFromSeed(seed, deck, stock);
    return stock;
}

}  // namespace solitario
