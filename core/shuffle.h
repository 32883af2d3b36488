// The deal: the generator (shuffle_generator.h) seeded from the time of day, drawing indices into
// the ordered deck and rejecting those already dealt.
#pragma once

#include <cstdint>

#include "core/cards.h"
#include "core/clock.h"

namespace solitario {

// Handles at most one pending window event, or else sleeps 1 ms. The window layer supplies it so
// that the window stays responsive during a deal; without a window it does nothing.
using PumpEventsHook = void (*)();
void NoPump();

// Where the shuffle reads the local time of day. The window layer hands in the system's local
// time, tests their own source to get a known deal; null restores HostTimeOfDay.
using TimeOfDaySource = TimeOfDay (*)();
void SetTimeOfDaySource(TimeOfDaySource source);
TimeOfDay LocalTimeOfDay();

// The whole state of the generator; every shuffle sets it afresh before its first draw.
extern std::uint32_t RandomState;

// The bit pattern of the seconds since midnight as a single-precision number.
std::uint32_t SeedForTime(const TimeOfDay& time);
void SeedFromTimeOfDay();
std::int16_t NextRandomIndex();
// One draw from a generator state of the caller's own.
std::int16_t DrawRandomIndex(std::uint32_t& state);

void ShuffleIntoStock(const OrderedDeck& deck, StockTable& stock, PumpEventsHook pump);
// The deal that a shuffle seeded with this value makes, without the time of day and without
// pumping events: the analysis tools deal every seed of the day with it.
void DealFromSeed(std::uint32_t seed, const OrderedDeck& deck, StockTable& stock);

}  // namespace solitario
