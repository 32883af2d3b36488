#include "core/shuffle.h"

#include <cstring>

#include "core/shuffle_generator.h"

namespace solitario {

std::uint32_t RandomState = 0;

void NoPump() {}

namespace {

TimeOfDaySource timeSource = HostTimeOfDay;

}  // namespace

void SetTimeOfDaySource(TimeOfDaySource source) { timeSource = source ? source : HostTimeOfDay; }

TimeOfDay LocalTimeOfDay() { return timeSource(); }

std::uint32_t SeedForTime(const TimeOfDay& time)
{
    // In double from the first product on, as the game has always summed it.
    const double seconds = (time.hour * double{MS_PER_HOUR} + time.minute * double{MS_PER_MINUTE} +
                            time.second * double{MS_PER_SECOND} + time.millisecond) /
                           double{MS_PER_SECOND};
    // The conversion rounds to nearest, ties to even, in the default floating-point environment.
    const float single = static_cast<float>(seconds);
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof single);
    std::memcpy(&bits, &single, sizeof bits);
    return bits;
}

void SeedFromTimeOfDay() { RandomState = SeedForTime(LocalTimeOfDay()); }

std::int16_t DrawRandomIndex(std::uint32_t& state) { return DrawDeckIndex<std::int16_t>(state); }

std::int16_t NextRandomIndex() { return DrawRandomIndex(RandomState); }

void ShuffleIntoStock(const OrderedDeck& deck, StockTable& stock, PumpEventsHook pump)
{
    SeedFromTimeOfDay();
    std::array<std::int32_t, DECK_SIZE + 1> taken{};
    stock = StockTable{};
    std::int16_t dealt = 0;
    while (dealt < DECK_SIZE) {
        pump();
        std::int16_t k;
        do {
            pump();
            k = NextRandomIndex();
        } while (taken[k] != 0);
        taken[k] = 1;
        ++dealt;
        stock[dealt] = {deck[k], 1};
    }
}

void DealFromSeed(std::uint32_t seed, const OrderedDeck& deck, StockTable& stock)
{
    // The draws of ShuffleIntoStock without its branch on each draw, which the processor cannot
    // predict: every index is written down and counted only if it was not taken yet.
    std::array<std::uint8_t, DECK_SIZE + 1> taken{};
    std::array<std::int16_t, DECK_SIZE + 1> drawn{};
    std::int16_t dealt = 0;
    while (dealt < DECK_SIZE) {
        const std::int16_t k = DrawRandomIndex(seed);
        drawn[dealt] = k;
        dealt = static_cast<std::int16_t>(dealt + 1 - taken[k]);
        taken[k] = 1;
    }
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) stock[row] = {deck[drawn[row - 1]], 1};
}

}  // namespace solitario
