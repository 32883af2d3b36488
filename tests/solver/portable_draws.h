// Random draws for the solvers' tests, made from the generator's raw outputs alone. The standard
// fixes what std::mt19937 outputs but not what its distributions and std::shuffle make of them,
// and the tests pin counts that follow from the draws: these come out alike with every library.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/time_of_day.h"

namespace solitario::testing {

using Random = std::mt19937;

constexpr double GENERATOR_OUTPUTS = 4294967296.0;  // 2^32

// A whole number from 0 to n - 1 (the remainder's bias is far below anything the tests notice).
inline int Below(Random& random, int n)
{
    return static_cast<int>(random() % static_cast<std::uint32_t>(n));
}

// A whole number from low to high, both included.
inline int Between(Random& random, int low, int high) { return low + Below(random, high - low + 1); }

// A number from low up to below high.
inline double BetweenReal(Random& random, double low, double high)
{
    return low + (high - low) * static_cast<double>(random()) / GENERATOR_OUTPUTS;
}

// True with the chance p.
inline bool Chance(Random& random, double p)
{
    return static_cast<double>(random()) < p * GENERATOR_OUTPUTS;
}

// Fisher and Yates: every order equally likely.
template <typename Iterator>
void Shuffle(Iterator first, Iterator last, Random& random)
{
    for (auto n = last - first; n > 1; --n) {
        std::swap(first[n - 1], first[Below(random, static_cast<int>(n))]);
    }
}

// Milliseconds spread over the whole day, where seeds are unique and where they are shared.
inline std::vector<int> SpreadMilliseconds(int count, unsigned seed)
{
    Random random(seed);
    std::vector<int> times;
    for (int i = 0; i < count; ++i) times.push_back(Below(random, MS_PER_DAY));
    return times;
}

}  // namespace solitario::testing
