#include "solver/compact_game.h"

namespace solitario {

namespace {

using namespace rows;

StockOutcome Stock(CompactState& state)
{
    if (state.passEnded == 0) {
        if (state.position >= DECK_SIZE) {
            state.position = 0;  // only after a reported loss: the walk restarts, turning nothing
        } else {
            // The next two rows in play; a single one ends up on the waste; none leaves the walk
            // at the end of the stock.
            const RowSet ahead = state.present & RowsAbove(state.position);
            if (ahead == 0) {
                state.position = DECK_SIZE;
            } else {
                const RowSet second = ahead & (ahead - 1);
                state.position =
                    static_cast<std::int8_t>(second == 0 ? Lowest(ahead) : Lowest(second));
            }
        }
    }
    if (state.position == DECK_SIZE) {
        if (state.passSaved != 0) {
            state.passEnded = 1;
            return StockOutcome::StockExhausted;
        }
        return StockOutcome::Lost;
    }
    return StockOutcome::Nothing;
}

bool Playable(const CompactState& state, const CompactDeal& deal)
{
    // A played row's rank is below its suit's next rank, so the rank test covers presence.
    const int row = state.position;
    return row >= 1 && state.nextRank[deal.suit[row]] == deal.rank[row];
}

// The waste click's play, when the card fits.
bool PlayWaste(CompactState& state, const CompactDeal& deal)
{
    if (!Playable(state, deal)) return false;
    const int row = state.position;
    state.passSaved = 1;
    ++state.nextRank[deal.suit[row]];
    state.present &= ~Row(row);
    // Back to the previous row in play; with none, the walk stops at row 1 (or at 0 when the
    // played row was row 1 itself).
    const RowSet below = state.present & RowsBelow(row);
    state.position = static_cast<std::int8_t>(below != 0 ? Highest(below) : (row == 1 ? 0 : 1));
    return true;
}

// The end of a waste click that played nothing.
void StartNewPassIfDue(CompactState& state)
{
    if (state.passEnded == 0) return;
    state.passEnded = 0;
    state.position = 0;
    state.passSaved = 0;
    ++state.passCount;
}

}  // namespace

CompactDeal MakeCompactDeal(const StockTable& stock)
{
    CompactDeal deal;
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) {
        const DecodedCard card = DecodeCard(stock[row].code);
        deal.suit[row] = static_cast<std::int8_t>(card.suit);
        deal.rank[row] = static_cast<std::int8_t>(card.rank);
    }
    deal.rowsFromRank = MakeRowsFromRank(RowsOfCards(stock));
    return deal;
}

CompactState CompactStart()
{
    CompactState state;
    state.present = ALL_ROWS;
    return state;
}

std::uint64_t PresentRows(const CompactDeal& deal,
                          const std::array<std::int8_t, SUIT_COUNT + 1>& nextRank)
{
    RowSet rows = 0;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) rows |= deal.rowsFromRank[suit][nextRank[suit]];
    return rows;
}

bool CompactPlayable(const CompactState& state, const CompactDeal& deal)
{
    return Playable(state, deal);
}

ClickResult CompactClick(CompactState& state, const CompactDeal& deal, Click click)
{
    if (click == Click::Stock) return {Stock(state) == StockOutcome::Lost, false};
    const bool played = PlayWaste(state, deal);
    const bool won = state.present == 0;
    if (!played) StartNewPassIfDue(state);
    return {won, won};
}

bool CompactAutoPlay(CompactState& state, const CompactDeal& deal)
{
    // ChooseAutoClick's choice, one case per outcome: the waste when its card fits (a play), the
    // waste when the pass has ended (a new pass), the stock otherwise.
    for (;;) {
        if (PlayWaste(state, deal)) {
            if (state.present == 0) return true;
        } else if (state.passEnded != 0) {
            StartNewPassIfDue(state);
        } else if (Stock(state) == StockOutcome::Lost) {
            return false;
        }
    }
}

int ScriptPasses(const CompactDeal& deal, const std::string& clicks)
{
    CompactState state = CompactStart();
    for (const char letter : clicks) CompactClick(state, deal, ClickOfLetter(letter));
    return state.passCount + 1;
}

}  // namespace solitario
