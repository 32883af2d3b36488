// What a game's records say about the order of its deal before the deal is known, in a form that
// a seed can be checked against while dealing only the rows it needs. Every condition holds for
// the deal the records were seen on (the reasons are in deal_pattern.cpp); most other seeds fail
// within the first few rows dealt, which is what lets a search go through the whole day.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/shuffle_generator.h"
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
    // How many cards in play must lie on the waste's row and below: all of them once the pass
    // has ended.
    int inPlayToWasteAtLeast = 0;
    // The stretches' ends and the waste's card, as bits by ordered-deck index: the cards at which
    // the conditions above change.
    std::uint64_t keys = 0;

    // Whether anything narrows the deals: without it every deal fits.
    bool Selective() const { return deepestPin > 0 || stretchCount > 0; }
};

// The pattern of a game's records, the first seen first: rows pinned by any of them, the rest
// from the last one.
DealPattern PatternOf(const std::vector<ScreenRecord>& records);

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

// The conditions of the stretches and the waste followed card by card as a deal turns them up:
// `inPlay` counts the cards in play dealt so far.
class PatternWalk {
public:
    explicit PatternWalk(const DealPattern& pattern) : pattern_(pattern)
    {
        for (int s = 0; s < pattern.stretchCount; ++s) stage_[static_cast<std::size_t>(s)] = 0;
    }

    // The next card dealt, new to the deal; false once the deal cannot fit.
    bool Dealt(int card, bool played)
    {
        const DealPattern& pattern = pattern_;
        inPlay += played ? 0 : 1;
        if (card == pattern.waste) {
            wasteDealt_ = true;
            if (pattern.inPlayToWasteExact ? inPlay != pattern.inPlayToWasteAtMost
                                           : inPlay > pattern.inPlayToWasteAtMost) {
                return false;
            }
            if (inPlay < pattern.inPlayToWasteAtLeast) return false;
        } else if (!wasteDealt_ && inPlay >= pattern.inPlayToWasteAtMost) {
            // Too many cards in play before the waste's card turns up.
            return false;
        }
        for (int s = 0; s < pattern.stretchCount; ++s) {
            const DealPattern::Stretch& stretch = pattern.stretches[static_cast<std::size_t>(s)];
            int& at = stage_[static_cast<std::size_t>(s)];
            int& other = other_[static_cast<std::size_t>(s)];
            if (at == 0) {
                if (card == stretch.from || card == stretch.to) {
                    if (stretch.inOrder && card == stretch.to && stretch.from != stretch.to) {
                        return false;
                    }
                    other = card == stretch.from ? stretch.to : stretch.from;
                    at = other == card ? 2 : 1;
                } else if (stretch.goneBelow && !played) {
                    return false;
                }
            } else if (at == 1) {
                if (card == other) {
                    at = 2;
                } else if (!played) {
                    return false;
                }
            }
        }
        return true;
    }

    // Every stretch closed and the waste's card dealt: no later card can break them.
    bool Settled() const { return stage_[0] == 2 && stage_[1] == 2 && wasteDealt_; }

    // The most cards in play the deal may have dealt before its next key card turns up: none
    // more inside an open stretch or below a stretch whose rows below are gone, fewer than the
    // waste allows before the waste's card.
    int InPlayBeforeNextKey() const
    {
        int most = DECK_SIZE;
        for (int s = 0; s < pattern_.stretchCount; ++s) {
            const int at = stage_[static_cast<std::size_t>(s)];
            if (at == 1 || (at == 0 && pattern_.stretches[static_cast<std::size_t>(s)].goneBelow)) {
                most = inPlay;
            }
        }
        if (!wasteDealt_ && most > pattern_.inPlayToWasteAtMost - 1) {
            most = pattern_.inPlayToWasteAtMost - 1;
        }
        return most;
    }

    int inPlay = 0;

private:
    const DealPattern& pattern_;
    // Each stretch: 0 while neither end is dealt, 1 between its ends, 2 once both are.
    std::array<int, 2> stage_{2, 2};
    std::array<int, 2> other_{};
    bool wasteDealt_ = pattern_.waste == 0;
};

// Whether the seed's deal keeps the stretches and the waste's count, looked at only where a key
// card turns up: in between, a card played or dealt already changes nothing, and a new card in
// play only counts. Every deal that fits the pattern passes; the pins and the played cards' rows
// are FitsPattern's. A record of a game's middle pins no row, and this is the whole day's test
// then: the loop below is all that most seeds see.
inline bool KeepsKeyCards(std::uint32_t seed, const DealPattern& pattern)
{
    // Two draws a turn, each from the state before both: the second does not wait for the first.
    constexpr GeneratorStep TWICE = StepsAhead(2);
    PatternWalk walk(pattern);
    std::uint64_t keys = pattern.keys;
    std::uint64_t seen = pattern.played;  // cards that no longer count: played, or dealt already
    int inPlay = 0;
    std::uint32_t state = seed;
    while (keys != 0) {
        const int most = walk.InPlayBeforeNextKey();
        int card;
        for (;;) {
            const std::uint32_t first = SHUFFLE_STEP(state);
            const std::uint32_t second = TWICE(state);
            const int a = DeckIndexOfState(first);
            const int b = DeckIndexOfState(second);
            const std::uint64_t bitA = std::uint64_t{1} << a;
            const std::uint64_t bitB = std::uint64_t{1} << b;
            if (((bitA | bitB) & keys) != 0) {
                // A key card: count the other draw first when it comes before it.
                if ((bitA & keys) != 0) {
                    state = first;
                    card = a;
                } else {
                    inPlay += (seen & bitA) == 0 ? 1 : 0;
                    seen |= bitA;
                    state = second;
                    card = b;
                }
                break;
            }
            inPlay += (seen & bitA) == 0 ? 1 : 0;
            seen |= bitA;
            inPlay += (seen & bitB) == 0 ? 1 : 0;
            seen |= bitB;
            // Counts only grow: past the limit after the second draw is past it for good.
            if (inPlay > most) return false;
            state = second;
        }
        if (inPlay > most) return false;
        const std::uint64_t bit = std::uint64_t{1} << card;
        keys &= ~bit;
        const bool played = (pattern.played & bit) != 0;
        seen |= bit;
        walk.inPlay = inPlay;
        if (!walk.Dealt(card, played)) return false;
        inPlay = walk.inPlay;
        if (walk.Settled()) return true;
    }
    return true;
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
    if (!KeepsKeyCards(seed, pattern)) return false;
    // Past the first pass nothing is known of where the played cards lie, and the stretches and
    // the waste are all the pattern says.
    if (pattern.playedAtMostTo >= DECK_SIZE) return true;
    // Row by row, for the played cards' reach and the rows the pins need dealt.
    PatternWalk walk(pattern);
    for (int row = 1; row <= DECK_SIZE; ++row) {
        const int card = DealNext(state, taken);
        const bool played = (pattern.played >> card & 1) != 0;
        if (played && row > pattern.playedAtMostTo) return false;
        if (row == pattern.playedAtMostTo && (taken & pattern.played) != pattern.played) return false;
        if (!walk.Dealt(card, played)) return false;
        if (walk.Settled() && row >= pattern.dealtTo) return true;
    }
    return true;
}

}  // namespace solitario::pista
