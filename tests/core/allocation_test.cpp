// The rules run on fixed-size tables: a click must never reach the heap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "core/game.h"
#include "solver/autoplay.h"

namespace {
long allocations = 0;
}

// Replaces the global operator new for the whole test program, so that every heap allocation is
// counted. A size of 0 asks malloc for 1 byte to get a distinct pointer, and a failure throws
// bad_alloc.
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Both deletes free with free, to match the malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace solitario {
namespace {

int timeMs = 0;
// timeMs runs from 0 to 199, giving the times 00:00:00.000 to 00:00:00.199 and so 200 different
// deals.
TimeOfDay TestTime() { return {0, 0, timeMs / 1000, timeMs % 1000}; }

TEST(Allocation, WholeGamesOfClicksAllocateNothing)
{
    SetTimeOfDaySource(TestTime);
    NullView view;
    GameState state;
    long clicks = 0;
    bool won = false;
    for (timeMs = 0; timeMs < 200; ++timeMs) {
        NewGame(state, NoPump);
        // The count is taken after NewGame, so only the clicks of the game are held to zero
        // allocations.
        const long before = allocations;
        ClickResult result{false, false};
        while (!result.over) {
            result = ApplyClick(state, view, ChooseAutoClick(state));
            ++clicks;
        }
        won = won || result.won;
        ASSERT_EQ(allocations, before) << "game at " << timeMs << " ms";
    }
    // Puts back the default time source, so that later tests read the real clock.
    SetTimeOfDaySource(nullptr);
    EXPECT_TRUE(won);  // the games played include wins, and so every kind of click
    EXPECT_GT(clicks, 200 * 48);
}

TEST(Allocation, CounterSeesAnAllocation)
{
    // volatile makes the size a value read at run time, so the vector's buffer has to come from
    // operator new.
    volatile std::size_t size = 64;
    const long before = allocations;
    std::vector<char> buffer(size);
    EXPECT_EQ(allocations, before + 1);
    EXPECT_EQ(buffer.size(), 64u);
}

}  // namespace
}  // namespace solitario
