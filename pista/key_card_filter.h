// A first look at seeds for a pattern that pins no row (a record of a game's middle seen alone),
// where every seed of the day is dealt up to its key cards. It follows the key-card loop of the
// pattern up to the second key card turned up, and on processors with AVX2 it deals eight seeds
// at a time. It rejects most seeds and never one that fits; where the loop has nothing to check
// after the second key card, the seeds it keeps are exactly those that fit, and otherwise they go
// on to the pattern's own test.
//
// key_card_filter.cpp reads what each key card does off the pattern's walk; the filter then deals
// one seed at a time (key_card_filter_scalar.cpp) or eight (key_card_filter_avx2.cpp), and both
// keep exactly the same seeds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pista/deal_pattern.h"

namespace solitario::pista {

class KeyCardFilter {
public:
    explicit KeyCardFilter(const DealPattern& pattern);

    // Whether the filter narrows anything: not for a pattern that pins rows (the pins reject
    // sooner) or names no key card, nor for one whose key cards act in a way it does not know.
    bool Narrows() const { return narrows_; }

    // Whether the seeds the filter keeps are exactly those FitsPattern accepts: where it follows
    // the pattern's loop to its end and the pattern asks nothing more of a deal.
    bool Exact() const { return narrows_ && exact_; }

    // Appends to `kept`, in their order, the seeds of seeds[0..count) that may fit the pattern:
    // every seed that FitsPattern accepts is among them. With the filter not narrowing, all.
    void Keep(const std::uint32_t* seeds, std::size_t count, std::vector<std::uint32_t>& kept) const;

    // The same test for one seed, without the wide registers: Keep keeps exactly these seeds.
    bool Keeps(std::uint32_t seed) const;

    // Whether Keep deals eight seeds at a time on this processor.
    static bool Wide();
    // Keep deals one seed at a time from now on (or again as the processor allows), as on a
    // processor without AVX2: for the benchmarks and tests of that path.
    static void DealNarrowOnly(bool on);

    // The draws after which a seed that has turned up no key card yet is left to the pattern's
    // own loop: with two key cards, one seed in 250 turns up neither within them.
    static constexpr int MOST_DRAWS = 128;

    // What the first key card turned up does, by how many cards in play were dealt before it
    // (`before`): the deal goes on only with `before` within lo..hi; it then fits for all the
    // key-card loop can tell when `settles`; otherwise the count it adds for the card itself
    // (`adds`), and the cards in play it may reach before the next key card, min(before + grows,
    // cap).
    struct FirstKey {
        std::int32_t card = 0;
        std::int32_t lo = 1;
        std::int32_t hi = 0;
        bool settles = false;
        std::int32_t adds = 0;
        std::int32_t grows = 0;
        std::int32_t cap = 0;

        bool Lets(std::int32_t before) const { return before >= lo && before <= hi; }
        std::int32_t MostAfter(std::int32_t before) const { return std::min(before + grows, cap); }
    };
    // Two stretches of two ends and the waste's card: five key cards at most.
    static constexpr int MOST_KEYS = 5;

    // The counts of cards in play before a second key card that the walk may let on.
    struct Range {
        std::int32_t lo = 0;
        std::int32_t hi = DECK_SIZE;

        bool Holds(std::int32_t count) const { return count >= lo && count <= hi; }
    };

private:
    void KeepNarrow(const std::uint32_t* seeds, std::size_t count, std::vector<std::uint32_t>& kept) const;
    void KeepWide(const std::uint32_t* seeds, std::size_t count, std::vector<std::uint32_t>& kept) const;

    bool narrows_ = false;
    bool exact_ = false;
    DealPattern pattern_;
    std::uint64_t keys_ = 0;
    // Cards that do not count when dealt: the played ones, the key cards aside.
    std::uint64_t uncounted_ = 0;
    std::int32_t mostBeforeFirstKey_ = 0;
    std::array<FirstKey, MOST_KEYS> firstKeys_{};
    // By the first key card's place in firstKeys_, then the second's.
    std::array<std::array<Range, MOST_KEYS>, MOST_KEYS> secondKeys_{};
    int keyCount_ = 0;
    // Each key card's place in firstKeys_, by card (0 for a card that is no key).
    std::array<std::uint8_t, DECK_SIZE + 1> keyOfCard_{};
};

}  // namespace solitario::pista
