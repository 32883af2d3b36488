#include "pista/state_rebuild.h"

#include "solver/autoplay.h"

namespace solitario::pista {

using namespace rows;

namespace {

// Rows strictly between two rows, in either order.
RowSet RowsBetween(int a, int b)
{
    return a < b ? RowsAbove(a) & RowsBelow(b) : RowsAbove(b) & RowsBelow(a);
}

int RowOf(const DealRows& deal, CardCode code)
{
    return code == 0 ? 0 : deal.row[static_cast<std::size_t>(CardIndex(code))];
}

}  // namespace

// What holds of every state the rules reach, and so of the state behind any record (each from
// the rules' own steps):
//  - A stock click turns the rows in play above the position in order, two at a time, and leaves
//    the position on the last one turned, or on row 48 when it found none left. A waste click
//    that plays moves the position down to the next row in play, or to row 1 (0 after row 1
//    itself) when none is left below. So the waste shows the highest row in play at or below the
//    position, and the position is that row except after a click that found no card to turn.
//  - Within a pass, the row turned last (L) follows the one turned before it (P, the picture) as
//    the next row that was in play when L was turned: the rows between them were gone already.
//    Rows only go, so a row in play now above P and at or below L is L itself.
//  - After L was turned, only plays moved the position: every row between the waste's card and L
//    is gone, and the waste shows L itself whenever L is still in play.
Unseens UnseensShowing(const DealRows& deal, const ScreenRecord& r)
{
    Unseens out;
    if (r.prompt != Prompt::None) return out;
    const RowSet inPlay = RowsInPlay(deal, NextRanks(r));
    const auto present = [&](int row) { return (inPlay & Row(row)) != 0; };
    const int turned = r.cardsTurned;
    const bool ended = !r.stockShowsBack;
    const int picture = RowOf(deal, r.previousTurned);
    const int waste = RowOf(deal, r.waste);
    const int lastPlayed = RowOf(deal, r.lastPlayed);

    if (turned == 0) {
        // The start of a pass: nothing of it turned yet. The game's start has no row turned at
        // all; a later pass's last row turned ended the pass before, above every row still in
        // play: the row after the picture's that is still in play, or row 48 when none is.
        if (r.passes == 0) {
            out.Add({0, 0});
            return out;
        }
        const RowSet after = inPlay & RowsAbove(picture);
        out.Add({0, static_cast<std::int8_t>(after != 0 ? Lowest(after) : DECK_SIZE)});
        return out;
    }

    int last = 0;            // the row turned last: exact, or the likeliest of lastChoices
    RowSet lastChoices = 0;  // the rows it may be
    if (r.passes == 0) {
        // Every row was in play at the first pass's start: it turned rows 1 to `turned`, and
        // nothing above them has been played.
        if (picture != turned - 1 || (~inPlay & RowsAbove(turned)) != 0) return out;
        last = turned;
    } else if (turned == 1) {
        // The only card turned in this pass: every row below it had gone before. It is on the
        // waste, or it was played, emptying the waste.
        last = waste != 0 ? waste : lastPlayed;
        if ((inPlay & RowsBelow(last)) != 0) return out;
    } else if (waste > picture) {
        last = waste;
        if ((inPlay & RowsBetween(picture, waste)) != 0) return out;
    } else {
        // The last row turned has been played since, and the waste went back below it: it is one
        // of the rows gone between the picture's row and the next row in play.
        if (waste < picture && present(picture)) return out;
        const RowSet above = inPlay & RowsAbove(picture);
        const int nextInPlay = above != 0 ? Lowest(above) : DECK_SIZE + 1;
        lastChoices = RowsAbove(picture) & RowsBelow(nextInPlay);
        if (lastChoices == 0) return out;
        last = Lowest(lastChoices);
    }
    if (lastChoices == 0) lastChoices = Row(last);
    // The waste went back down below the last row turned: the play that brought it there was the
    // last one (the next would take the waste's card itself), from a row above it with every row
    // between gone.
    if (waste != 0 && waste < last &&
        (lastPlayed <= waste || (inPlay & RowsBetween(waste, lastPlayed)) != 0)) {
        return out;
    }

    if (!r.passSaved) {
        // Nothing played in this pass: every row of it turned so far is still in play, the last
        // one on the waste, the one before it in the picture.
        if (waste != last || RowCount(inPlay & RowsBelow(last + 1)) != turned) return out;
        if (turned >= 2 && r.passes > 0 && picture != Highest(inPlay & RowsBelow(last))) return out;
    }

    Unseens candidates;
    if (waste == 0) {
        // The play that emptied the waste was the last one: it left the position at row 1, or at
        // 0 when it was row 1 itself, and every row up to the last one turned is gone.
        if (lastPlayed == 0 || (inPlay & RowsBelow(last + 1)) != 0 || lastPlayed > last) return out;
        candidates.Add({static_cast<std::int8_t>(lastPlayed == 1 ? 0 : 1),
                        static_cast<std::int8_t>(last)});
    } else {
        if (waste > last || (inPlay & RowsBetween(waste, last)) != 0) return out;
        if (!ended) {
            candidates.Add({static_cast<std::int8_t>(waste), static_cast<std::int8_t>(last)});
        } else {
            // The pass ended on row 48 (turned last, then played back down to the waste's card)
            // or on a click past the card when nothing was left above it (row 48 gone earlier).
            if ((inPlay & RowsAbove(waste)) != 0) return out;
            if ((lastChoices & Row(DECK_SIZE)) != 0) {
                candidates.Add({static_cast<std::int8_t>(waste), DECK_SIZE});
            }
            const RowSet below = lastChoices & ~Row(DECK_SIZE);
            if (below != 0 && waste != DECK_SIZE) {
                const int likeliest = (below & Row(last)) != 0 ? last : Lowest(below);
                candidates.Add({DECK_SIZE, static_cast<std::int8_t>(likeliest)});
            }
        }
    }

    for (const Unseen& unseen : candidates) {
        // The rows in play up to the position were all turned in this pass, and at least one
        // more row of it was played if the pass is saved.
        const int upTo = unseen.position < DECK_SIZE ? unseen.position : DECK_SIZE;
        if (RowCount(inPlay & RowsBelow(upTo + 1)) + (r.passSaved ? 1 : 0) > turned) continue;
        // With the stock still there the walk never stands on row 48: a click that reaches it
        // ends the pass, or loses the game, at once.
        if (!ended && unseen.position == DECK_SIZE) continue;
        out.Add(unseen);
    }
    return out;
}

void Unseens::Add(Unseen unseen)
{
    for (const Unseen& known : *this) {
        if (known == unseen) return;
    }
    if (count < static_cast<int>(items.size())) items[static_cast<std::size_t>(count++)] = unseen;
}

Unseens UnseensAfterClick(const DealRows& deal, const ScreenRecord& before, Unseen from,
                          const ScreenRecord& after)
{
    Unseens out;
    const GameState state = StateShowing(deal, before, from);
    NullView view;
    for (const Click click : {Click::Stock, Click::Waste}) {
        GameState next = state;
        ApplyClick(next, view, click);
        const ScreenRecord shown = RecordOf(next);
        // Behind the win prompt the panel is not read.
        const bool same = after.prompt == Prompt::Won ? shown.prompt == Prompt::Won : shown == after;
        if (same) out.Add({static_cast<std::int8_t>(next.position),
                           static_cast<std::int8_t>(next.shownIndex)});
    }
    return out;
}

GameState StateShowing(const DealRows& deal, const ScreenRecord& record, Unseen unseen)
{
    GameState state;
    NewGameWithStock(state, deal.stock);
    const auto nextRank = NextRanks(record);
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) state.nextRank[suit] = nextRank[suit];
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const DecodedCard card = DecodeCard(state.stock[row].code);
        state.stock[row].present = card.rank >= nextRank[card.suit] ? 1 : 0;
    }
    state.cardsLeft = static_cast<std::int16_t>(record.cardsLeft);
    state.points = record.points;
    state.drawCount = static_cast<std::int16_t>(record.cardsTurned);
    state.passCount = static_cast<std::int16_t>(record.passes);
    state.passSaved = record.passSaved ? 1 : 0;
    state.passEnded = record.stockShowsBack || record.prompt != Prompt::None ? 0 : 1;
    if (record.lastPlayed != 0) {
        const DecodedCard card = DecodeCard(record.lastPlayed);
        state.lastTakenText = CardLabel(card.rank, card.suit);
    }
    state.previousShownIndex = static_cast<std::int16_t>(RowOf(deal, record.previousTurned));
    state.position = unseen.position;
    state.shownIndex = unseen.lastTurned;
    return state;
}

}  // namespace solitario::pista
