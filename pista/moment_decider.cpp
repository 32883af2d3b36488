/*
 * Turns a state of the rules into the compact form and answers, for a moment between clicks,
 * whether the game can still be won and which clicks keep it so. SetDeal must come first: it keeps
 * the stock table for the deciding solver and the compact deal that clicks are played on.
 * ClicksThatWin plays each click that changes something on a copy of the moment, then asks
 * Winnable of the result, which hands the moment's foundation ranks, position and pass flags to
 * the decider.
 */
#include "pista/moment_decider.h"

namespace solitario::pista {

CompactState CompactStateOf(const GameState& state)
{
    CompactState compact;
    compact.present = 0;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        // Row r sets bit r, so bit 0 of present is never set.
        if (state.stock[row].present != 0) compact.present |= std::uint64_t{1} << row;
    }
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        compact.nextRank[suit] = static_cast<std::int8_t>(state.nextRank[suit]);
    }
    compact.position = static_cast<std::int8_t>(state.position);
    compact.passSaved = static_cast<std::int8_t>(state.passSaved);
    compact.passEnded = static_cast<std::int8_t>(state.passEnded);
    compact.passCount = state.passCount;
    return compact;
}

Choices ChoicesAt(const CompactState& moment, const CompactDeal& deal)
{
    // The stock is a choice only until the pass ends; the waste once the pass has ended or when
    // CompactPlayable finds its card fits.
    return {moment.passEnded == 0, moment.passEnded != 0 || CompactPlayable(moment, deal)};
}

void MomentDecider::SetDeal(const StockTable& stock)
{
    stock_ = stock;
    deal_ = MakeCompactDeal(stock);
}

bool MomentDecider::Winnable(const CompactState& moment)
{
    // A moment with no card present returns true at once, without asking the decider.
    if (moment.present == 0) return true;
    FoundationRanks ranks = EMPTY_FOUNDATIONS;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) ranks[suit] = moment.nextRank[suit];
    return decider_.WinnableFromMoment(stock_, ranks, moment.position, moment.passSaved != 0,
                                       moment.passEnded != 0);
}

WinningClicks MomentDecider::ClicksThatWin(const CompactState& moment)
{
    WinningClicks wins;
    const Choices choices = ChoicesAt(moment, deal_);
    for (const Click click : {Click::Stock, Click::Waste}) {
        if (!(click == Click::Stock ? choices.stock : choices.waste)) continue;
        // A copy, so the moment stays as it was for the other click.
        CompactState next = moment;
        const ClickResult result = CompactClick(next, deal_, click);
        // A click that wins counts at once, and one that ends the game without a win never does;
        // Winnable is asked only of a moment the game goes on from, as it requires.
        const bool keeps = result.won || (!result.over && Winnable(next));
        (click == Click::Stock ? wins.stock : wins.waste) = keeps;
    }
    return wins;
}

}  // namespace solitario::pista
