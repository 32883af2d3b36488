/*
 * Applies one click to the rules' state, and picks the click a player who never misses makes: the
 * waste when its card fits or the pass has ended, else the stock.
 */
#include "solver/autoplay.h"

namespace solitario {

bool WasteCardPlayable(const GameState& state)
{
    // Below row 1 no card is turned, so nothing can play.
    if (state.position < 1) return false;
    const StockEntry& row = state.stock[state.position];
    if (row.present == 0) return false;
    const DecodedCard card = DecodeCard(row.code);
    return state.nextRank[card.suit] == card.rank;
}

Click ChooseAutoClick(const GameState& state)
{
    return (state.passEnded != 0 || WasteCardPlayable(state)) ? Click::Waste : Click::Stock;
}

ClickResult ApplyClick(GameState& state, GameView& view, Click click)
{
    if (click == Click::Stock) {
        return {TurnStockCards(state, view) == StockOutcome::Lost, false};
    }
    const WasteOutcome outcome = PlayWasteCard(state, view);
    StartNewPassIfDue(state, view);
    // A waste click ends the game only by a win; a loss comes only from the stock.
    return {outcome.won, outcome.won};
}

}  // namespace solitario
