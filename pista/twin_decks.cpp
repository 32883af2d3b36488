#include "pista/twin_decks.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "pista/day_seeds.h"
#include "pista/deal_pattern.h"
#include "pista/deal_search.h"

namespace solitario::pista {

namespace {

// In the program's read-only data, not copied to the heap.
constexpr TwinSeed TABLE[] = {
#include "pista/twin_decks.inc"
};

}  // namespace

std::vector<TwinSeed> TwinSeeds() { return {std::begin(TABLE), std::end(TABLE)}; }

std::uint32_t EarliestTwin(std::uint32_t seed)
{
    const auto at = std::lower_bound(std::begin(TABLE), std::end(TABLE), seed,
                                     [](const TwinSeed& twin, std::uint32_t s) { return twin.seed < s; });
    return at != std::end(TABLE) && at->seed == seed ? at->earliest : seed;
}

std::vector<TwinSeed> FindTwinSeeds()
{
    // Each seed's first ten cards, six bits each, beside the seed: decks that share them are
    // compared in full.
    constexpr int ROWS = 10;
    constexpr int BITS = 6;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> starts;
    starts.reserve(static_cast<std::size_t>(SeedsIn(0, MS_PER_DAY - 1)));
    ForEachSeed(0, MS_PER_DAY - 1, [&](std::uint32_t seed) {
        std::uint32_t state = seed;
        std::uint64_t taken = 0;
        std::uint64_t start = 0;
        for (int row = 0; row < ROWS; ++row) start = start << BITS | static_cast<std::uint64_t>(DealNext(state, taken));
        starts.push_back({start, seed});
    });
    std::sort(starts.begin(), starts.end());
    std::vector<TwinSeed> twins;
    for (std::size_t i = 0; i < starts.size();) {
        std::size_t end = i + 1;
        while (end < starts.size() && starts[end].first == starts[i].first) ++end;
        // Within a run, in the order of the seeds: the first seed that deals a later one's deck is
        // the earliest of that deck.
        for (std::size_t later = i + 1; later < end; ++later) {
            for (std::size_t first = i; first < later; ++first) {
                if (SameDeck(starts[first].second, starts[later].second)) {
                    twins.push_back({starts[later].second, starts[first].second});
                    break;
                }
            }
        }
        i = end;
    }
    std::sort(twins.begin(), twins.end(), [](const TwinSeed& a, const TwinSeed& b) { return a.seed < b.seed; });
    return twins;
}

}  // namespace solitario::pista
