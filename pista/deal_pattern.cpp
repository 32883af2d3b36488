#include "pista/deal_pattern.h"

namespace solitario::pista {

namespace {

// The ordered deck lists the cards suit after suit, so a card's index there is its CardIndex + 1.
int DeckIndex(CardCode code)
{
    return code == 0 ? 0 : (code / SUIT_CODE_BASE - 1) * RANKS_PER_SUIT + code % SUIT_CODE_BASE;
}

std::uint64_t PlayedCards(const ScreenRecord& record)
{
    std::uint64_t played = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        const CardCode top = record.foundation[suit];
        for (Rank rank = 1; top != 0 && rank <= DecodeCard(top).rank; ++rank) {
            played |= std::uint64_t{1} << DeckIndex(MakeCardCode(suit, rank));
        }
    }
    return played;
}

bool Played(const DealPattern& pattern, CardCode code)
{
    return (pattern.played >> DeckIndex(code) & 1) != 0;
}

}  // namespace

// Why each condition holds for the deal the records were seen on (the rules as state_rebuild.cpp
// states them):
//  - In the first pass every row is in play at its start, so its stock clicks turn rows 1, 2, 3,
//    ... in order: after `t` cards turned, the picture shows row t - 1, and while nothing has
//    been played the waste shows row t. Nothing above row t has been turned, so nothing there has
//    been played.
//  - With two cards or more turned in the pass, the rows between the picture's card and the last
//    one turned were gone when it was turned, and those between it and the waste's card have
//    gone since (only plays moved the waste down): between the picture and the waste, every card
//    is played. A picture card still in play lies below the waste's, unless it is the waste's.
//    An empty waste means every row up to the last one turned is gone, the picture's too.
//  - When the waste went back down below the last card turned (to the picture's card, say), the
//    play that brought it there was the last: the last card played lies above the waste's, with
//    only played cards between them.
//  - A single card turned in a pass had nothing in play below it at the pass's start.
//  - Every row in play at or below the waste's was turned in this pass, and with a card played
//    in it, at least one more: no more than the cards turned. Without a play, exactly as many.
//  - Once the pass has ended, the walk went past the last row in play, and only plays moved the
//    waste down since: no row above the waste's is in play.
DealPattern PatternOf(const std::vector<ScreenRecord>& records)
{
    DealPattern pattern;
    const auto pin = [&](int row, CardCode code) {
        std::int8_t& at = pattern.pinned[static_cast<std::size_t>(row)];
        // Two records that disagree on a row: no deal fits, and an impossible card says so.
        at = at == 0 || at == DeckIndex(code) ? static_cast<std::int8_t>(DeckIndex(code)) : -1;
        if (row > pattern.deepestPin) pattern.deepestPin = row;
    };
    const ScreenRecord* latest = nullptr;
    for (const ScreenRecord& record : records) {
        if (record.prompt != Prompt::None || record.cardsTurned == 0) continue;
        latest = &record;
        if (record.passes != 0) continue;
        pin(record.cardsTurned - 1, record.previousTurned);
        if (!record.passSaved) pin(record.cardsTurned, record.waste);
    }
    pattern.dealtTo = pattern.deepestPin;
    if (latest == nullptr) return pattern;
    const ScreenRecord& r = *latest;
    pattern.played = PlayedCards(r);
    if (r.passes == 0) {
        pattern.playedAtMostTo = r.cardsTurned;
        if (pattern.played != 0 && r.cardsTurned > pattern.dealtTo) pattern.dealtTo = r.cardsTurned;
    }
    const auto stretch = [&](CardCode from, CardCode to, bool inOrder, bool goneBelow) {
        pattern.stretches[static_cast<std::size_t>(pattern.stretchCount++)] = {
            DeckIndex(from), DeckIndex(to), inOrder, goneBelow};
    };
    if (r.cardsTurned >= 2) {
        if (r.waste == 0) {
            stretch(r.previousTurned, r.previousTurned, false, true);
        } else {
            stretch(r.previousTurned, r.waste,
                    !Played(pattern, r.previousTurned) && r.waste != r.previousTurned, false);
            // The picture's card back on the waste: the last card turned has been played since,
            // and the play that brought the waste down to it was the last.
            if (r.waste == r.previousTurned) stretch(r.waste, r.lastPlayed, true, false);
        }
    } else if (r.passes != 0) {
        const CardCode only = r.waste != 0 ? r.waste : r.lastPlayed;
        stretch(only, only, false, true);
    }
    // A card every deal deals: a stretch's end left empty (0) is no key.
    const auto key = [&](int card) {
        if (card != 0) pattern.keys |= std::uint64_t{1} << card;
    };
    for (int s = 0; s < pattern.stretchCount; ++s) {
        key(pattern.stretches[static_cast<std::size_t>(s)].from);
        key(pattern.stretches[static_cast<std::size_t>(s)].to);
    }
    if (r.waste != 0) {
        pattern.waste = DeckIndex(r.waste);
        key(pattern.waste);
        pattern.inPlayToWasteAtMost = r.cardsTurned - (r.passSaved ? 1 : 0);
        pattern.inPlayToWasteExact = !r.passSaved;
        if (!r.stockShowsBack) pattern.inPlayToWasteAtLeast = r.cardsLeft;
    }
    return pattern;
}

}  // namespace solitario::pista
