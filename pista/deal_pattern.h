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
    // Stretches of rows holding only played cards: strictly between the rows of cards `from`
    // and `to` (ordered-deck indices), and every row below both when `goneBelow`. With
    // `inOrder`, `from` lies on the lower row.
    struct Stretch {
        int from = 0;
        int to = 0;
        bool inOrder = false;
        bool goneBelow = false;
    };
    std::array<Stretch, 2> stretches{};
    int stretchCount = 0;
    // The waste's card (0 for none) and how many cards in play may lie on its row and below.
    int waste = 0;
    int inPlayToWasteAtMost = DECK_SIZE;
    bool inPlayToWasteExact = false;

    // Whether anything narrows the deals: without it every deal fits.
    bool Selective() const { return deepestPin > 0 || stretchCount > 0; }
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
    // The pinned rows alone first: most seeds fail at the first of them. The draws are made
    // without a branch on each (whether it repeats a card is a coin the processor cannot
    // predict): every draw is written down at the row it would fill, and the row moves on only
    // when its card is new.
    std::uint32_t state = seed;
    std::uint64_t taken = 0;
    if (pattern.deepestPin > 0) {
        std::array<std::int8_t, DECK_SIZE + 2> dealt;  // each row written before it is read
        int rows = 0;
        int checked = 1;
        while (rows < pattern.deepestPin) {
            const int card = DrawDeckIndex(state);
            const std::uint64_t isNew = (taken >> card & 1) ^ 1;
            dealt[static_cast<std::size_t>(rows + 1)] = static_cast<std::int8_t>(card);
            rows += static_cast<int>(isNew);
            taken |= std::uint64_t{1} << card;
            // Each pinned row as soon as it is dealt.
            for (; checked <= rows; ++checked) {
                const int pinned = pattern.pinned[static_cast<std::size_t>(checked)];
                if (pinned != 0 && pinned != dealt[static_cast<std::size_t>(checked)]) return false;
            }
        }
        state = seed;
        taken = 0;
    }
    // Each stretch: 0 while neither end is dealt, 1 between its ends, 2 once both are.
    std::array<int, 2> stage{2, 2};
    std::array<int, 2> other{};
    for (int s = 0; s < pattern.stretchCount; ++s) stage[static_cast<std::size_t>(s)] = 0;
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
        for (int s = 0; s < pattern.stretchCount; ++s) {
            const DealPattern::Stretch& stretch = pattern.stretches[static_cast<std::size_t>(s)];
            int& at = stage[static_cast<std::size_t>(s)];
            if (at == 0) {
                if (card == stretch.from || card == stretch.to) {
                    if (stretch.inOrder && card == stretch.to && stretch.from != stretch.to) {
                        return false;
                    }
                    other[static_cast<std::size_t>(s)] = card == stretch.from ? stretch.to : stretch.from;
                    at = other[static_cast<std::size_t>(s)] == card ? 2 : 1;
                } else if (stretch.goneBelow && !played) {
                    return false;
                }
            } else if (at == 1) {
                if (card == other[static_cast<std::size_t>(s)]) {
                    at = 2;
                } else if (!played) {
                    return false;
                }
            }
        }
        if (stage[0] == 2 && stage[1] == 2 &&
            (pattern.waste == 0 || (taken >> pattern.waste & 1) != 0) && row >= pattern.dealtTo) {
            return true;
        }
    }
    return true;
}

}  // namespace solitario::pista
