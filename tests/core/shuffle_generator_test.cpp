#include "core/shuffle_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

#include "core/shuffle.h"
#include "core/time_of_day.h"

namespace solitario {
namespace {

// Inputs a form is checked on: states, or milliseconds of the day.
using Visit = std::function<void(std::uint32_t)>;

// The ends of the generator's range, the edges of every index's stretch of states (where a
// rounding slip in a form shows first) and states drawn at random.
void States(const Visit& visit)
{
    constexpr int RANDOM_STATES = 200000;
    for (const std::uint32_t state : {0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) visit(state);
    for (int index = 2; index <= DECK_SIZE; ++index) {
        const auto first = static_cast<std::uint32_t>(FirstStateDrawing(index));
        for (const std::uint32_t near : {first - 2, first - 1, first, first + 1}) visit(near);
    }
    std::mt19937 random(20250101);
    for (int i = 0; i < RANDOM_STATES; ++i) visit(static_cast<std::uint32_t>(random()));
}

void EveryMillisecondOfTheDay(const Visit& visit)
{
    for (int ms = 0; ms < MS_PER_DAY; ++ms) visit(static_cast<std::uint32_t>(ms));
}

// The plain one-step draw, and the state and index it leaves as one value: (state << 8) | index.
std::uint64_t StateAndIndex(std::uint32_t state, int index) { return std::uint64_t{state} << 8 | static_cast<std::uint64_t>(index); }
std::uint64_t OneDraw(std::uint32_t state)
{
    const int index = DrawDeckIndex(state);
    return StateAndIndex(state, index);
}

template <int N>
std::uint64_t StepsOneByOne(std::uint32_t state)
{
    for (int i = 0; i < N; ++i) DrawDeckIndex(state);
    return state;
}
template <int N>
std::uint64_t StepsAtOnce(std::uint32_t state)
{
    return StepsAhead(N)(state);
}

// The index whose stretch of states holds the state, from the stretches' first states alone.
std::uint64_t IndexByStretches(std::uint32_t state)
{
    int index = 1;
    while (index < DECK_SIZE && state >= FirstStateDrawing(index + 1)) ++index;
    return static_cast<std::uint64_t>(index);
}
std::uint64_t IndexOfState(std::uint32_t state) { return static_cast<std::uint64_t>(DeckIndexOfState(state)); }

std::uint64_t GameDraw(std::uint32_t state)
{
    const int index = DrawRandomIndex(state);
    return StateAndIndex(state, index);
}

std::uint64_t SeedAsTheGameSumsIt(std::uint32_t ms) { return SeedForTime(TimeOfMillisecond(static_cast<int>(ms))); }
std::uint64_t SeedOfTheMillisecond(std::uint32_t ms) { return SeedOfMillisecond(static_cast<int>(ms)); }

#ifdef SOLITARIO_GENERATOR_LANES
// The state in one lane of eight (which one turns with the state), the others holding other
// states: a draw of eight lanes, read back from that lane.
__attribute__((target("avx2"))) std::uint64_t DrawInLane(std::uint32_t state, GeneratorStep step)
{
    std::array<std::uint32_t, wide::LANES> states;
    for (std::size_t lane = 0; lane < states.size(); ++lane) states[lane] = ~state * static_cast<std::uint32_t>(lane + 3);
    const std::size_t lane = state % wide::LANES;
    states[lane] = state;
    const __m256i stepped = wide::Step(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(states.data())), step);
    std::array<std::uint32_t, wide::LANES> indices;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(states.data()), stepped);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(indices.data()), wide::DeckIndexLessOne(stepped));
    return StateAndIndex(states[lane], static_cast<int>(indices[lane]) + 1);
}
std::uint64_t OneDrawInLanes(std::uint32_t state) { return DrawInLane(state, SHUFFLE_STEP); }
std::uint64_t FiveStepsInLanes(std::uint32_t state) { return DrawInLane(state, StepsAhead(5)) >> 8; }
#endif

// Every form of the generator against the plain one: the one step the game takes, the jumps of
// several steps at once the searches deal with, the eight lanes of the wide registers, the
// stretches of states that draw an index, and the seed of a millisecond against the game's own
// sum of the time of day (over the whole day: the analysis tools and the companion walk every
// millisecond with it).
TEST(ShuffleGeneratorTest, EveryFormDrawsAsThePlainOneStep)
{
    const struct {
        const char* form;
        void (*inputs)(const Visit&);
        std::uint64_t (*checked)(std::uint32_t);
        std::uint64_t (*plain)(std::uint32_t);
        bool runs;
    } forms[] = {
        {"the game's draw", States, GameDraw, OneDraw, true},
        {"0 steps at once", States, StepsAtOnce<0>, StepsOneByOne<0>, true},
        {"1 step at once", States, StepsAtOnce<1>, StepsOneByOne<1>, true},
        {"2 steps at once", States, StepsAtOnce<2>, StepsOneByOne<2>, true},
        {"3 steps at once", States, StepsAtOnce<3>, StepsOneByOne<3>, true},
        {"4 steps at once", States, StepsAtOnce<4>, StepsOneByOne<4>, true},
        {"48 steps at once", States, StepsAtOnce<48>, StepsOneByOne<48>, true},
        {"1000 steps at once", States, StepsAtOnce<1000>, StepsOneByOne<1000>, true},
        {"the index by its stretch of states", States, IndexByStretches, IndexOfState, true},
        {"the seed of a millisecond", EveryMillisecondOfTheDay, SeedOfTheMillisecond, SeedAsTheGameSumsIt, true},
#ifdef SOLITARIO_GENERATOR_LANES
        {"a draw in eight lanes", States, OneDrawInLanes, OneDraw, wide::Available()},
        {"5 steps in eight lanes", States, FiveStepsInLanes, StepsOneByOne<5>, wide::Available()},
#endif
    };
    for (const auto& form : forms) {
        if (!form.runs) {
            std::printf("not run on this processor: %s\n", form.form);
            continue;
        }
        long inputs = 0;
        long differ = 0;
        form.inputs([&](std::uint32_t input) {
            ++inputs;
            const std::uint64_t checked = form.checked(input);
            const std::uint64_t plain = form.plain(input);
            if (checked == plain) return;
            if (differ++ == 0) {
                ADD_FAILURE() << form.form << ": from " << input << ", " << checked << " where the plain form gives " << plain;
            }
        });
        EXPECT_EQ(differ, 0) << form.form << ", of " << inputs;
        EXPECT_GT(inputs, 0) << form.form;
    }
}

}  // namespace
}  // namespace solitario
