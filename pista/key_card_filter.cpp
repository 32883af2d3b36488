#include "pista/key_card_filter.h"

#include <algorithm>

namespace solitario::pista {

namespace {

constexpr std::uint64_t Bit(int card) { return std::uint64_t{1} << card; }

}  // namespace

// The first key card's effect is read off the pattern's own walk, dealt that card after every
// count of cards in play: what the walk decides is all the filter knows, so the two cannot part.
// The walk's checks on a key card compare the count with bounds, so the counts it lets on form one
// range, and what it allows next is the count itself (an open stretch) or a bound; a walk that
// did otherwise would leave the filter off.
KeyCardFilter::KeyCardFilter(const DealPattern& pattern)
{
    if (pattern.deepestPin > 0 || pattern.keys == 0) return;
    keys_ = pattern.keys;
    uncounted_ = pattern.played & ~pattern.keys;
    mostBeforeFirstKey_ = PatternWalk(pattern).InPlayBeforeNextKey();
    for (int card = 1; card <= DECK_SIZE; ++card) {
        if ((keys_ & Bit(card)) == 0) continue;
        if (keyCount_ == MOST_KEYS) return;
        keyOfCard_[static_cast<std::size_t>(card)] = static_cast<std::uint8_t>(keyCount_);
        FirstKey& key = firstKeys_[static_cast<std::size_t>(keyCount_++)];
        key.card = card;
        const bool played = (pattern.played & Bit(card)) != 0;
        key.adds = played ? 0 : 1;
        // The loop ends once no key card is left to turn up.
        const bool lastKey = keys_ == Bit(card);
        std::array<int, DECK_SIZE + 1> next{};
        bool settles = false;
        for (int before = 0; before <= DECK_SIZE; ++before) {
            PatternWalk walk(pattern);
            walk.inPlay = before;
            if (!walk.Dealt(card, played)) continue;
            if (key.hi >= key.lo && before != key.hi + 1) return;  // not one range
            if (key.hi < key.lo) {
                key.lo = before;
                settles = walk.Settled() || lastKey;
            } else if (settles != (walk.Settled() || lastKey)) {
                return;
            }
            key.hi = before;
            next[static_cast<std::size_t>(before)] = walk.InPlayBeforeNextKey();
        }
        key.settles = settles;
        if (key.hi < key.lo || settles) continue;
        // A bound alone, or the count itself under a bound.
        const auto fits = [&](int grows, int cap) {
            for (int before = key.lo; before <= key.hi; ++before) {
                if (next[static_cast<std::size_t>(before)] != std::min(before + grows, cap)) {
                    return false;
                }
            }
            return true;
        };
        const int highest = *std::max_element(next.begin() + key.lo, next.begin() + key.hi + 1);
        if (fits(DECK_SIZE + 1, highest)) {
            key.grows = DECK_SIZE + 1;
        } else if (fits(key.adds, highest)) {
            key.grows = key.adds;
        } else {
            return;
        }
        key.cap = highest;
    }
    bool exact = true;
    // The second key card: the counts before it that the walk lets on after any count it let on
    // at the first, as one range (the walk's checks hold the count to bounds, so the range lets
    // on nothing the walk would stop but the few counts between two it lets on).
    for (int a = 0; a < keyCount_; ++a) {
        const FirstKey& first = firstKeys_[static_cast<std::size_t>(a)];
        if (first.hi < first.lo || first.settles) continue;
        for (int b = 0; b < keyCount_; ++b) {
            if (b == a) continue;
            const int card = firstKeys_[static_cast<std::size_t>(b)].card;
            Range& range = secondKeys_[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            range = {DECK_SIZE + 1, -1};
            for (int before = first.lo; before <= first.hi; ++before) {
                PatternWalk walk(pattern);
                walk.inPlay = before;
                walk.Dealt(first.card, first.adds == 0);
                for (int count = before + first.adds; count <= DECK_SIZE; ++count) {
                    PatternWalk second = walk;
                    second.inPlay = count;
                    if (!second.Dealt(card, (pattern.played & Bit(card)) != 0)) continue;
                    range.lo = std::min(range.lo, count);
                    range.hi = std::max(range.hi, count);
                }
            }
            // The filter decides as the loop does when the range is all the walk lets on, for
            // every count at the first key card, and nothing is left for the loop to check after
            // the second (reached with no more cards in play than the first allows).
            for (int before = first.lo; before <= first.hi; ++before) {
                PatternWalk walk(pattern);
                walk.inPlay = before;
                walk.Dealt(first.card, first.adds == 0);
                const int most = first.MostAfter(before);
                for (int count = before + first.adds; count <= most; ++count) {
                    PatternWalk second = walk;
                    second.inPlay = count;
                    const bool fits = second.Dealt(card, (pattern.played & Bit(card)) != 0);
                    if (fits != range.Holds(count)) exact = false;
                    if (fits && !second.Settled() && keys_ != (Bit(first.card) | Bit(card))) exact = false;
                }
            }
        }
    }
    // Past the first pass the loop is all of FitsPattern for a pattern without pins.
    exact_ = exact && pattern.playedAtMostTo >= DECK_SIZE;
    pattern_ = pattern;
    narrows_ = true;
}

void KeyCardFilter::Keep(const std::uint32_t* seeds, std::size_t count,
                         std::vector<std::uint32_t>& kept) const
{
    if (!narrows_) {
        kept.insert(kept.end(), seeds, seeds + count);
    } else if (Wide()) {
        KeepWide(seeds, count, kept);
    } else {
        KeepNarrow(seeds, count, kept);
    }
}

}  // namespace solitario::pista
