// What a game's records say about the order of its deal before the deal is known, in a form that
// a seed can be checked against while dealing only the rows it needs. Every condition holds for
// the deal the records were seen on (the reasons are in deal_pattern.cpp); most other seeds fail
// within the first few rows dealt, which is what lets a search go through the whole day.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pista/screen_record.h"

namespace solitario::pista {

struct DealPattern {
    // Cards pinned to rows, as ordered-deck indices 1..48 (0: nothing known of that row).
    std::array<std::int8_t, DECK_SIZE + 1> pinned{};
    int deepestPin = 0;
    // Ordered-deck indices of the cards on the foundations in the last record, as bits.
    std::uint64_t played = 0;
    // Every card of `played` lies on this row or below.
    int playedAtMostTo = DECK_SIZE;
    // The rows a seed must be dealt to before it fits: the pins and the played cards' reach.
    int dealtTo = 0;
    // A stretch of rows holding only played cards: strictly between the rows of cards `from`
    // and `to` (ordered-deck indices; 0 for no stretch), and every row below both when
    // `goneBelow`. With `inOrder`, `from` lies on the lower row.
    int from = 0;
    int to = 0;
    bool inOrder = false;
    bool goneBelow = false;
    // The waste's card (0 for none) and how many cards in play may lie on its row and below.
    int waste = 0;
    int inPlayToWasteAtMost = DECK_SIZE;
    bool inPlayToWasteExact = false;

    // Whether anything narrows the deals: without it every deal fits.
    bool Selective() const { return deepestPin > 0 || from != 0; }
};

// The pattern of a game's records, the first seen first: rows pinned by any of them, the rest
// from the last one.
DealPattern PatternOf(const std::vector<ScreenRecord>& records);

// The shuffle's draw (DrawRandomIndex) inline: a search of the whole day draws hundreds of
// millions of them. A test holds it to the shuffle's own.
constexpr std::uint32_t SHUFFLE_MULTIPLIER = 134775813;
constexpr std::uint32_t SHUFFLE_INCREMENT = 1;
constexpr int SHUFFLE_DRAW_BITS = 31;
inline int DrawDeckIndex(std::uint32_t& state)
{
    state = state * SHUFFLE_MULTIPLIER + SHUFFLE_INCREMENT;
    return 1 + static_cast<int>((std::uint64_t{state >> 1} * DECK_SIZE) >> SHUFFLE_DRAW_BITS);
}

// The next card the shuffle deals after those in `taken` (bits by ordered-deck index).
inline int DealNext(std::uint32_t& state, std::uint64_t& taken)
{
    int card;
    do {
        card = DrawDeckIndex(state);
    } while ((taken >> card & 1) != 0);
    taken |= std::uint64_t{1} << card;
    return card;
}

// Whether the deal of this seed can have shown the records; false only when it cannot.
inline bool FitsPattern(std::uint32_t seed, const DealPattern& pattern)
{
    // The pinned rows alone first: most seeds fail at the first of them.
    std::uint32_t state = seed;
    std::uint64_t taken = 0;
    for (int row = 1; row <= pattern.deepestPin; ++row) {
        const int card = DealNext(state, taken);
        const int pinned = pattern.pinned[static_cast<std::size_t>(row)];
        if (pinned != 0 && pinned != card) return false;
    }
    state = seed;
    taken = 0;
    int stage = pattern.from != 0 ? 0 : 2;  // 0: neither end of the stretch dealt yet; 2: both
    int other = 0;
    int inPlay = 0;
    for (int row = 1; row <= DECK_SIZE; ++row) {
        const int card = DealNext(state, taken);
        const bool played = (pattern.played >> card & 1) != 0;
        if (played && row > pattern.playedAtMostTo) return false;
        if (row == pattern.playedAtMostTo && (taken & pattern.played) != pattern.played) return false;
        inPlay += played ? 0 : 1;
        // Too many cards in play before the waste's card turns up, or at it.
        if (pattern.waste != 0 && (taken >> pattern.waste & 1) == 0 &&
            inPlay >= pattern.inPlayToWasteAtMost) {
            return false;
        }
        if (card == pattern.waste &&
            (pattern.inPlayToWasteExact ? inPlay != pattern.inPlayToWasteAtMost
                                        : inPlay > pattern.inPlayToWasteAtMost)) {
            return false;
        }
        if (stage == 0) {
            if (card == pattern.from || card == pattern.to) {
                if (pattern.inOrder && card == pattern.to && pattern.from != pattern.to) return false;
                other = card == pattern.from ? pattern.to : pattern.from;
                stage = other == card ? 2 : 1;
            } else if (pattern.goneBelow && !played) {
                return false;
            }
        } else if (stage == 1) {
            if (card == other) {
                stage = 2;
            } else if (!played) {
                return false;
            }
        }
        if (stage == 2 && (pattern.waste == 0 || (taken >> pattern.waste & 1) != 0) &&
            row >= pattern.dealtTo) {
            return true;
        }
    }
    return true;
}

}  // namespace solitario::pista
