#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analysis/day_deals.h"

namespace solitario {
namespace {

struct SampleCase {
    long total;
    long count;
    std::uint64_t randomSeed;
    std::vector<long> ordinals;
};

// Worked out apart from the program by sample_reference.py (beside this file): the standard's
// 64-bit Mersenne Twister and Knuth's selection sampling in exact integers. The seed 20240101 is
// the odds' own, 20240611 the decider check's.
TEST(SampleOrdinalsTest, DrawsTheOrdinalsOfTheReference)
{
    const SampleCase cases[] = {
        {10, 3, 20240101, {0, 7, 9}},
        {20, 5, 20240101, {0, 12, 13, 14, 15}},
        {1000, 6, 20240101, {121, 172, 265, 417, 963, 972}},
        {100000, 4, 20240101, {1981, 35958, 46430, 59548}},
        {100, 8, 20240611, {3, 10, 21, 34, 48, 62, 71, 78}},
        {4, 4, 1, {0, 1, 2, 3}},  // as many as there are: all of them
        {3, 9, 1, {0, 1, 2}},     // more than there are: all of them
        {7, 0, 1, {}},
    };
    for (const SampleCase& test : cases) {
        EXPECT_EQ(test.ordinals, SampleOrdinals(test.total, test.count, test.randomSeed))
            << test.count << " of " << test.total << ", seed " << test.randomSeed;
    }
}

}  // namespace
}  // namespace solitario
