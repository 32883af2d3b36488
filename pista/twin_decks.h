// The decks of the day that more than one seed deals: 6,366 decks, each dealt by two seeds or
// three, often hours apart. A deal is named by the day's first millisecond that deals its deck,
// and a search near a hint meets only the seed near it; the table answers at once where a search
// of the day before the seed would take a tenth of a second.
#pragma once

#include <cstdint>
#include <vector>

namespace solitario::pista {

// A seed that deals the same deck as an earlier one, and the earliest seed that deals it.
struct TwinSeed {
    std::uint32_t seed;
    std::uint32_t earliest;

    bool operator==(const TwinSeed& other) const { return seed == other.seed && earliest == other.earliest; }
};

// The table Pista ships (twin_decks.inc), in the order of the seeds.
std::vector<TwinSeed> TwinSeeds();

// The earliest seed of the day that deals the same deck as this one: itself but for a twin.
std::uint32_t EarliestTwin(std::uint32_t seed);

// The table worked out anew from every seed of the day: a few seconds of dealing 35.8 million
// decks, for the test that checks the shipped one and the program that writes it.
std::vector<TwinSeed> FindTwinSeeds();

}  // namespace solitario::pista
