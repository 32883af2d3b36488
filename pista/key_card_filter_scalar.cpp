// The key-card filter one seed at a time: on processors without AVX2, and for the seeds the wide
// path leaves to it.
#include "pista/key_card_filter.h"

#include "core/shuffle_generator.h"

namespace solitario::pista {

// The key-card loop of the pattern, to the second key card: before the first, no more cards in
// play than the fresh walk allows; the first as the walk decides it; then no more than it allows
// until the next key card, whose count the walk must let on; the rest is the pattern's.
// Every card turns up in the end (the generator goes through all its states), so the loop ends;
// a seed with no key card within the most draws is left to the pattern's own loop.
bool KeyCardFilter::Keeps(std::uint32_t seed) const
{
    if (!narrows_) return true;
    std::uint32_t state = seed;
    std::uint64_t seen = uncounted_;
    std::int32_t inPlay = 0;
    std::int32_t most = mostBeforeFirstKey_;
    bool afterFirstKey = false;
    std::size_t firstKey = 0;
    for (int draw = 0;; ++draw) {
        if (!afterFirstKey && draw == MOST_DRAWS) return KeepsKeyCards(seed, pattern_);
        const int card = DrawDeckIndex(state);
        const std::uint64_t bit = std::uint64_t{1} << card;
        const bool isNew = (seen & bit) == 0;
        const bool isKey = (keys_ & bit) != 0;
        seen |= bit;
        if (isKey && isNew) {
            if (afterFirstKey) {
                return secondKeys_[firstKey][keyOfCard_[static_cast<std::size_t>(card)]].Holds(inPlay);
            }
            firstKey = keyOfCard_[static_cast<std::size_t>(card)];
            const FirstKey& key = firstKeys_[firstKey];
            if (!key.Lets(inPlay)) return false;
            if (key.settles) return true;
            most = key.MostAfter(inPlay);
            inPlay += key.adds;
            afterFirstKey = true;
        } else if (isNew && !isKey) {
            ++inPlay;
        }
        if (inPlay > most) return false;
    }
}

void KeyCardFilter::KeepNarrow(const std::uint32_t* seeds, std::size_t count,
                               std::vector<std::uint32_t>& kept) const
{
    for (std::size_t i = 0; i < count; ++i) {
        if (Keeps(seeds[i])) kept.push_back(seeds[i]);
    }
}

}  // namespace solitario::pista
