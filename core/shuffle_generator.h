// The deal's random generator, in every form that draws from it: the game's shuffle one step at
// a time, and the companion's searches, which deal millions of seeds and cannot wait on each
// step. A linear congruential generator on 32 bits: each step is state * multiplier + increment,
// and the top 31 bits of the state it steps to pick an index into the ordered deck (1..48).
// tests/core/shuffle_generator_test.cpp holds every form to the one step.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/cards.h"
#include "core/clock.h"

namespace solitario {

// state -> state * multiplier + increment, modulo 2^32: one step of the generator, or several
// composed into one.
struct GeneratorStep {
    std::uint32_t multiplier;
    std::uint32_t increment;

    constexpr std::uint32_t operator()(std::uint32_t state) const { return state * multiplier + increment; }
    // This step, then `next`.
    constexpr GeneratorStep Then(GeneratorStep next) const
    {
        return {multiplier * next.multiplier, increment * next.multiplier + next.increment};
    }
};

// The step the game's shuffle takes before each draw.
constexpr GeneratorStep SHUFFLE_STEP{134775813, 1};
// The bits of the state a draw reads: all but the lowest.
constexpr int SHUFFLE_DRAW_BITS = 31;

// The shuffle's step taken n times, as one multiply and add: the state n draws on, from a state
// the caller need not wait for.
constexpr GeneratorStep StepsAhead(int n)
{
    GeneratorStep steps{1, 0};
    for (int i = 0; i < n; ++i) steps = steps.Then(SHUFFLE_STEP);
    return steps;
}

// The ordered-deck index (1..48) that a state draws, once the generator has stepped to it: worked
// out in 64 bits, then narrowed. The game keeps its index in 16 bits, the searches in an int; each
// narrows the one sum, so that neither pays for the other's type.
template <typename Index = int>
constexpr Index DeckIndexOfState(std::uint32_t state)
{
    const std::uint64_t top = state >> 1;
    return static_cast<Index>(1 + ((top * DECK_SIZE) >> SHUFFLE_DRAW_BITS));
}

// One draw: the step, then the index the new state draws.
template <typename Index = int>
constexpr Index DrawDeckIndex(std::uint32_t& state)
{
    state = SHUFFLE_STEP(state);
    return DeckIndexOfState<Index>(state);
}

// The lowest state that draws this index (1..48; 49 gives 2^32, one past the last state): the
// states that draw an index are one unbroken stretch, so a state's index can be told by
// comparing it with the stretch's ends.
constexpr std::uint64_t FirstStateDrawing(int index)
{
    const std::uint64_t top = ((std::uint64_t{static_cast<std::uint32_t>(index - 1)} << SHUFFLE_DRAW_BITS) +
                               DECK_SIZE - 1) /
                              DECK_SIZE;
    return top << 1;
}

// The seed the game deals from at a millisecond of the day (0..86,399,999): the bit pattern of
// the seconds since midnight as a single-precision number. The game sums the time's fields in
// double (SeedForTime); a whole day's milliseconds are exact in double, so dividing them alone
// rounds the same. Inline: a search of the whole day takes sixteen million of them.
inline std::uint32_t SeedOfMillisecond(int ms)
{
    const auto seconds = static_cast<float>(static_cast<double>(ms) / MS_PER_SECOND);
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof seconds);
    std::memcpy(&bits, &seconds, sizeof bits);
    return bits;
}

}  // namespace solitario

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SOLITARIO_GENERATOR_LANES 1
#include <immintrin.h>

namespace solitario::wide {

// Eight states side by side in the processor's AVX2 registers, for the searches that deal
// eight seeds at a time; a caller checks that the processor has AVX2 before it calls these.
constexpr int LANES = 8;

// Each lane's state stepped once, or n times with StepsAhead(n).
__attribute__((target("avx2"))) inline __m256i Step(__m256i states, GeneratorStep step = SHUFFLE_STEP)
{
    return _mm256_add_epi32(_mm256_mullo_epi32(states, _mm256_set1_epi32(static_cast<std::int32_t>(step.multiplier))),
                            _mm256_set1_epi32(static_cast<std::int32_t>(step.increment)));
}

// The index each lane's state draws less one (0..47), as DeckIndexOfState computes it: x * 48 >> 31
// for the state's top 31 bits x is x * 96 >> 32, the high half of a product the processor makes
// for the even lanes and, shifted down, for the odd ones.
__attribute__((target("avx2"))) inline __m256i DeckIndexLessOne(__m256i states)
{
    constexpr int WORD = 32;
    const __m256i times = _mm256_set1_epi64x(2 * DECK_SIZE);
    const __m256i x = _mm256_srli_epi32(states, 1);
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, times), WORD);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, WORD), times);
    constexpr int ODD_LANES = 0xAA;
    return _mm256_blend_epi32(even, odd, ODD_LANES);
}

// Whether the processor runs the eight-lane forms.
inline bool Available() { return __builtin_cpu_supports("avx2") != 0; }

}  // namespace solitario::wide

#endif
