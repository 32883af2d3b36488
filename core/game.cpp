/*
 * Starts games and carries out the player's moves on a GameState, calling the GameView wherever
 * the screen changes. Both starts reset each suit's next rank to 1, rebuild the ordered deck, fill
 * the stock (shuffled or given) and zero the counters. TurnStockCards walks position forward over
 * present stock rows, two at a time; PlayWasteCard moves the card at position to its foundation
 * when it is that suit's next rank, then steps back to the previous present row. At the stock's
 * end, passSaved (set by any play in the pass) chooses between StockExhausted and Lost, and
 * StartNewPassIfDue then restarts the walk.
 */
#include "core/game.h"

namespace solitario {

namespace {

void ResetCounters(GameState& state)
{
    state.position = 0;
    // Cards not yet on a foundation; PlayWasteCard reports a win when it reaches 0.
    state.cardsLeft = DECK_SIZE;
    state.passEnded = 0;
    state.passSaved = 0;
    state.passCount = 0;
    state.drawCount = 0;
    state.playedNow = 0;
    state.points = 0;
    state.lastTakenText.Clear();
    state.shownIndex = 0;
    state.previousShownIndex = 0;
}

}  // namespace

void NewGame(GameState& state, PumpEventsHook pump)
{
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) state.nextRank[suit] = 1;
    BuildOrderedDeck(state.orderedDeck);
    ShuffleIntoStock(state.orderedDeck, state.stock, pump);
    ResetCounters(state);
}

void NewGameWithStock(GameState& state, const StockTable& stock)
{
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) state.nextRank[suit] = 1;
    BuildOrderedDeck(state.orderedDeck);
    state.stock = stock;
    ResetCounters(state);
}

StockOutcome TurnStockCards(GameState& state, GameView& view)
{
    // Once the pass has ended no cards are turned; only the end check below runs.
    if (state.passEnded == 0) {
        view.RefreshPanel();
        // The walk runs on locals, written back before each view call: the view may read the
        // state, and the locals stay in registers across the calls.
        std::int16_t position = state.position;
        std::int16_t turned = 0;
        state.cardsTurned = 0;
        do {
            // Reached only on the first iteration, since the loop condition stops at 48: a walk
            // begun at the stock's end restarts at 0 and turns nothing.
            if (position >= DECK_SIZE) {
                position = 0;
                break;
            }
            ++position;
            if (state.stock[position].present != 0) {
                ++turned;
                state.position = position;
                state.cardsTurned = turned;
                ++state.drawCount;
                state.previousShownIndex = state.shownIndex;
                view.RefreshPanel();
                state.shownIndex = position;
                // With a single card turned, that card is shown after the loop instead.
                if (turned == CARDS_PER_TURN) view.ShowOnWaste(state.stock[position].code);
            }
        } while (turned != CARDS_PER_TURN && position != DECK_SIZE && position != 0);
        state.position = position;
        if (turned == 1) {
            // The stock ran out after a single card: that card goes on the waste.
            view.ShowOnWaste(state.stock[state.shownIndex].code);
            // Position goes back onto that card, so the end check below does not fire yet: from 45
            // with only row 47 present, position ends at 47 and the outcome is Nothing; the next
            // turn reaches 48.
            state.position = state.shownIndex;
        }
    }
    if (state.position == DECK_SIZE) {
        view.ClearStock();
        if (state.passSaved != 0) {
            state.passEnded = 1;
            return StockOutcome::StockExhausted;
        }
        return StockOutcome::Lost;
    }
    return StockOutcome::Nothing;
}

WasteOutcome PlayWasteCard(GameState& state, GameView& view)
{
    state.playedNow = 0;
    // Nothing has been turned in this pass, or row 1 has just been played: no row to examine.
    if (state.position < 1) return {false, state.cardsLeft == 0};

    const CardCode code = state.stock[state.position].code;
    const DecodedCard card = DecodeCard(code);
    state.shownSuit = card.suit;
    state.shownRank = card.rank;
    // Guards nextRank's index: a suit outside 1..4 plays nothing.
    if (card.suit >= 1 && card.suit <= SUIT_COUNT) {
        state.suitNameText = SuitName(card.suit);
        if (state.nextRank[card.suit] == card.rank) {
            state.playedNow = 1;
            state.lastTakenText = CardLabel(card.rank, card.suit);
            // A 7, for example, scores 70 points.
            state.points += POINTS_PER_RANK * card.rank;
            state.passSaved = 1;
            view.ShowOnFoundation(card.suit, code);
            ++state.nextRank[card.suit];
            // The row stays in the table, marked absent, so later walks skip it.
            state.stock[state.position].present = 0;
            --state.cardsLeft;
            // Step back to the previous card still in play.
            for (;;) {
                --state.position;
                if (state.position < 1) {
                    view.ClearWaste();
                    state.position = 0;
                    break;
                }
                if (state.stock[state.position].present != 0) {
                    view.ShowOnWaste(state.stock[state.position].code);
                    break;
                }
                // Row 1 is absent too: the waste is cleared but position stays 1.
                if (state.position == 1) {
                    view.ClearWaste();
                    break;
                }
            }
        }
    }
    return {state.playedNow != 0, state.cardsLeft == 0};
}

bool StartNewPassIfDue(GameState& state, GameView& view)
{
    // Only after TurnStockCards ended the pass, and only when this waste click played no card.
    if (state.passEnded == 0 || state.playedNow != 0) return false;
    view.ShowStockBack();
    view.ClearWaste();
    state.passEnded = 0;
    // The next turn walks the stock from row 1 again; drawCount counts turns within a pass.
    state.position = 0;
    state.drawCount = 0;
    ++state.passCount;
    state.passSaved = 0;
    return true;
}

}  // namespace solitario
