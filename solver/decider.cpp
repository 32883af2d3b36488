#include "solver/decider.h"

namespace solitario {

namespace {

using namespace rows;

// The rules (core/game.cpp, core/compact_game.cpp) as the search uses them. A stock click turns
// the next two rows in play above the position and leaves the second on the waste's top (the
// only one, when one is left); a waste click plays the top card when it fits and otherwise starts
// the next pass once the walk has passed the last row. Rows never move, so within a pass the rows
// are turned in pairs fixed at its start, and the waste is a pile: a card is played only when
// every row in play between it and the position is gone.

constexpr int LAST_ROW = DECK_SIZE;

// A state's key: the rank each foundation waits for (which fixes the rows in play) and the
// position. An ended pass is never a decider state: it leaves no choice (see Walk). The saved flag
// is left out (see FirstVisit).
constexpr std::uint32_t RANK_VALUES = COMPLETE_RANK;  // 1..13
constexpr std::uint32_t POSITION_VALUES = DECK_SIZE + 1;
constexpr std::uint32_t RANK_STEP = POSITION_VALUES;
constexpr std::uint32_t KEY_COUNT =
    RANK_VALUES * RANK_VALUES * RANK_VALUES * RANK_VALUES * RANK_STEP;

// Where the stock clicks from a position stop, given the rows ahead of it: the second of each
// pair, and the last row alone when their count is odd.
RowSet Stops(RowSet ahead)
{
    // Bit r of `odd`: whether an odd number of the rows ahead lie at or below row r.
    RowSet odd = ahead;
    odd ^= odd << 1;
    odd ^= odd << 2;
    odd ^= odd << 4;
    odd ^= odd << 8;
    odd ^= odd << 16;
    odd ^= odd << 32;
    RowSet stops = ahead & ~odd;
    if ((odd >> (WORD_BITS - 1) & 1) != 0) stops |= Row(Highest(ahead));
    return stops;
}

std::uint32_t StateKey(const DeciderState& state)
{
    return state.rankKey + static_cast<std::uint32_t>(state.position);
}

void Play(DeciderState& state, const DeciderDeal& deal, int row)
{
    state.present &= ~Row(row);
    state.fitting = (state.fitting & ~Row(row)) | deal.successor[row];
    state.rankKey += deal.keyStep[row];
    state.saved = true;
}

}  // namespace

DeciderDeal MakeDeciderDeal(const StockTable& stock)
{
    DeciderDeal deal;
    const CardRows rowOf = RowsOfCards(stock);
    deal.rowsFromRank = MakeRowsFromRank(rowOf);
    std::uint32_t suitStep = RANK_STEP;  // suit 4 is the key's lowest digit
    for (Suit suit = SUIT_COUNT; suit >= 1; --suit, suitStep *= RANK_VALUES) {
        const auto& fromRank = deal.rowsFromRank[suit];
        for (Rank rank = 1; rank <= RANKS_PER_SUIT; ++rank) {
            const int row = rowOf[suit][rank];
            deal.higher[row] = fromRank[rank + 1];
            deal.lower[row] = fromRank[1] & ~fromRank[rank];
            deal.successor[row] = rank < RANKS_PER_SUIT ? Row(rowOf[suit][rank + 1]) : 0;
            deal.keyStep[row] = suitStep;
        }
    }
    return deal;
}

DeciderState PassStartState(const DeciderDeal& deal, const FoundationRanks& ranks)
{
    DeciderState state;
    std::uint32_t suitStep = RANK_STEP;
    for (Suit suit = SUIT_COUNT; suit >= 1; --suit, suitStep *= RANK_VALUES) {
        const auto& fromRank = deal.rowsFromRank[suit];
        const int rank = ranks[suit];
        state.rankKey += static_cast<std::uint32_t>(rank - 1) * suitStep;
        if (rank == COMPLETE_RANK) continue;
        state.present |= fromRank[rank];
        state.fitting |= fromRank[rank] & ~fromRank[rank + 1];
    }
    return state;
}

// Let Y be the lowest row in play and Z the next, Z holding Y's suit at a higher rank: Z cannot
// be played while Y is in play. A card is played only as the waste's top, so Y must be the top.
// If Z is at or below the position, Z covers Y for the rest of the pass. If Y is above it, the
// next stock clicks turn Y first of the rows ahead (nothing lies below it), so with Z on top of
// it. Every later pass starts that way too. Only when Y is the top (Y at or below the position, Z
// above) can Y be played, and only now: nothing else can be played before the next stock click
// (which turns Z onto it), so its card must fit already.
bool LowestCardBuried(const DeciderState& state, const DeciderDeal& deal)
{
    const RowSet above = state.present & (state.present - 1);
    if (above == 0) return false;
    const int lowest = Lowest(state.present);
    const int next = Lowest(above);
    if ((deal.higher[lowest] & Row(next)) == 0) return false;
    const bool top = state.position >= lowest && state.position < next;
    return !(top && (state.fitting & Row(lowest)) != 0);
}

// With nothing in play at or below the position, let Y be the lowest row in play. Nothing can
// come below it, so every pass until Y is played turns it first of the rows ahead, paired with the
// lowest row in play above it then: its partner W, which must be played, in that pass, before Y
// can be the top. Let F be the lowest row above Y holding Y's suit at a higher rank (without one,
// no conclusion: Y may be the last card). F stays in play until Y is played, so in Y's pass Y is
// played before F is turned, and:
//  (i) W lies between Y and F;
//  (ii) a lower card of Y's suit lying above F must be played in an earlier pass, and every card
//       below it in that suit before it: none of those can still be in play to be W;
//  (iii) the rows between Y and W are gone when W is turned: W cannot be a row w with a row
//       between Y and w that needs w's card played first (w's suit, a higher rank).
// No row left for W: Y is never played. Two rows or more: no conclusion. One row, w: every row
// between Y and F is gone when Y is played: those below w before w is turned, w, those excluded
// by (ii) before that pass, and one excluded by (iii) needs first a row below it that is gone by
// then, by the same argument from the lowest row up. Right after Y's play, then, F is the lowest
// row in play and nothing lies below the position, and the same holds for F, leaving out the rows
// known gone by then (all those between Y and F, and the lower cards of w's suit and Y's): its
// partner's candidates found that way include the true ones, and (ii) and (iii) stay true of them
// (a card played earlier still was), so no candidate for F still proves F never played.
bool LowestCardUnpartnered(const DeciderState& state, const DeciderDeal& deal)
{
    const RowSet present = state.present;
    if (present == 0 || state.position >= Lowest(present)) return false;
    int lowest = Lowest(present);
    RowSet gone = 0;  // rows certainly played before `lowest` is the lowest row in play
    for (;;) {
        const RowSet higher = deal.higher[lowest] & present;
        if (higher == 0) return false;
        const int first = Lowest(higher);
        const RowSet between = present & RowsAbove(lowest) & RowsBelow(first) & ~gone;
        RowSet playedEarlier = 0;  // (ii)
        for (RowSet late = deal.lower[lowest] & present & RowsAbove(first); late != 0;
             late &= late - 1) {
            playedEarlier |= deal.lower[Lowest(late)];
        }
        RowSet partners = between & ~playedEarlier;
        for (RowSet rest = partners; rest != 0; rest &= rest - 1) {  // (iii)
            const int row = Lowest(rest);
            if ((between & RowsBelow(row) & deal.higher[row]) != 0) partners &= ~Row(row);
        }
        if (partners == 0) return true;
        if (SeveralRows(partners)) return false;
        const int partner = Lowest(partners);
        gone |= between | deal.lower[lowest] | Row(lowest) | deal.lower[partner] | Row(partner);
        lowest = first;
    }
}

Decider::Decider() : visited_(KEY_COUNT) {}

bool Decider::Winnable(const StockTable& stock) { return WinnableFrom(stock, EMPTY_FOUNDATIONS); }

bool Decider::WinnableFrom(const StockTable& stock, const FoundationRanks& ranks)
{
    visited_.Clear();
    states_ = 0;
    deal_ = MakeDeciderDeal(stock);
    const DeciderState start = PassStartState(deal_, ranks);
    return start.present == 0 || PassStart(start);
}

// A moment of a pass under way enters the search where the search itself would meet it. With the
// pass ended, the waste clicks play the top card while it fits (the stock does nothing), as Walk
// does after row 48. Otherwise the top card, if it fits, is a choice (Choose: it is never row
// 48, which ends the pass when turned), and if not, the stock clicks walk on (Walk). The bounds
// hold at any position, and the merging of twins in FirstVisit at any state the clicks reach.
bool Decider::WinnableFromMoment(const StockTable& stock, const FoundationRanks& ranks,
                                 int position, bool saved, bool ended)
{
    visited_.Clear();
    states_ = 0;
    deal_ = MakeDeciderDeal(stock);
    DeciderState state = PassStartState(deal_, ranks);
    if (state.present == 0) return true;
    state.position = position;
    state.saved = saved;
    if (ended) {
        for (int top = position; top >= 1 && (state.fitting & Row(top)) != 0;) {
            Play(state, deal_, top);
            if (state.present == 0) return true;
            const RowSet below = state.present & RowsBelow(top);
            if (below == 0) break;
            top = Highest(below);
        }
        return PassStart(state);
    }
    if (position == 0 && !saved) return PassStart(state);
    return (state.fitting & Row(position)) != 0 ? Choose(state) : Walk(state);
}

// A state is taken up once, whether a card was played in its pass or not. Those twins differ
// only in the loss at the end of a pass that plays nothing more, and merging them changes no
// answer. In the first pass, a state with nothing played has no twin (a play moves the
// foundations on). After the first pass, no pass starts with row 48's card fitting: a pass that
// ends with row 48 in play ends on it, and its card is played there if it fits. So a state with
// nothing played in a later pass (S0) has a twin with a card played (S1) only in an earlier pass,
// and S1 playing nothing more reaches exactly S0's pass start P, from which S0 is reached: S1
// wins just when P does, and S0 only if P does. If S0 was taken up first, so was P, which is not
// reached from S1's earlier pass and has been searched to the end without a win: S1 is lost too.
// If S1 was taken up first and is lost, so is P, and so is S0. If S1's search is still under way
// above S0, the same clicks from S1 pass through states alike from the first play on (before it
// S1 only escapes the loss), and S1's search tries them too.
bool Decider::FirstVisit(const DeciderState& state)
{
    if (!visited_.FirstVisit(StateKey(state))) return false;
    ++states_;
    return true;
}

bool Decider::PassStart(DeciderState state)
{
    state.position = 0;
    state.saved = false;
    if (!FirstVisit(state)) return false;
    if (LowestCardBuried(state, deal_) || LowestCardUnpartnered(state, deal_)) return false;
    return Walk(state);
}

// Stock clicks from a state whose top card is not played now, up to the next choice. A click
// offers a choice only when the pass has not ended and the top card fits: otherwise one of the
// two clicks changes nothing. After a stock click the top is the row it stopped at, and the waste
// below cannot be reached before that row is played; so the walk goes on to the first stop whose
// card fits. Row 48 is never a choice: a click that reaches it ends the pass at once (lost if
// nothing was played in it), and from then on the waste click plays the top card while it fits
// and the stock click does nothing.
bool Decider::Walk(DeciderState state)
{
    const RowSet ahead = state.present & RowsAbove(state.position);
    const RowSet choices = Stops(ahead) & state.fitting & ~Row(LAST_ROW);
    if (choices != 0) {
        state.position = Lowest(choices);
        return Choose(state);
    }
    if (!state.saved) return false;
    if ((ahead & Row(LAST_ROW)) != 0) {
        for (int top = LAST_ROW; (state.fitting & Row(top)) != 0;) {
            Play(state, deal_, top);
            if (state.present == 0) return true;
            const RowSet below = state.present & RowsBelow(top);
            if (below == 0) break;
            top = Highest(below);
        }
    }
    return PassStart(state);
}

// The top card fits: play it, or leave it with a stock click. Leaving it first finds wins in
// fewer states (a card left now is often what a later pass needs to pair the rows right).
//
// On the last row in play it is played: leaving it never wins more. Compare a player A who plays
// that card c with a player B who leaves it. Row 48 is not in play (c is not on it: it is never
// a choice), so no play is ever forced. c lies above every other row in play, so in every later
// pass B turns c last and can play it only as the top right after turning it; say B plays it at
// the end of pass k. Until then c changes nothing below it: rows pair from the lowest up, so A's
// and B's rows below c are turned alike, and the one card c may cover (turned with it) B can
// only leave, which A may do too. So A makes B's plays at the same stops in each pass up to k,
// passing the same checks, and ends each pass when B does. In pass k, if B plays a card besides c
// before it, A's state is B's right after c's play (the position is the highest row in play below
// c for both); if B's next play after c is in pass k, A makes it too and both reach the same
// state; and if c is B's only play in pass k, B starts pass k + 1 as A started pass k.
bool Decider::Choose(const DeciderState& state)
{
    if (!FirstVisit(state)) return false;
    if (LowestCardBuried(state, deal_)) return false;
    const bool lastRow = (state.present & RowsAbove(state.position)) == 0;
    if (!lastRow && Walk(state)) return true;
    DeciderState next = state;
    Play(next, deal_, state.position);
    if (next.present == 0) return true;
    // With nothing in play below, the rules leave the position at row 1 (or 0); row 1 is gone
    // then, so both read alike: the same rows ahead, and no card on the waste to fit.
    const RowSet below = next.present & RowsBelow(state.position);
    next.position = below != 0 ? Highest(below) : 0;
    return (next.fitting & Row(next.position)) != 0 ? Choose(next) : Walk(next);
}

}  // namespace solitario
