#include "pista/deal_pattern.h"

#include <gtest/gtest.h>

#include <random>

#include "core/shuffle.h"

namespace solitario::pista {
namespace {

// The search's inline copy of the shuffle's draw draws as the shuffle does, from any state.
TEST(DealPatternTest, TheInlineDrawIsTheShuffles)
{
    std::mt19937 random(71);
    for (int i = 0; i < 100000; ++i) {
        std::uint32_t ours = static_cast<std::uint32_t>(random());
        std::uint32_t shuffles = ours;
        for (int draw = 0; draw < 8; ++draw) {
            ASSERT_EQ(DrawDeckIndex(ours), DrawRandomIndex(shuffles));
            ASSERT_EQ(ours, shuffles);
        }
    }
}

}  // namespace
}  // namespace solitario::pista
