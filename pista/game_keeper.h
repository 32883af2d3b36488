// Follows each game window from the first record Pista sees of it to the game's end, and makes
// of each ended game the PlayedGame the player's record keeps (game_record.h). Knows no window
// and no clock of its own: the program tells it what it handed to the mind, what it saw, and
// when.
//
// - A game starts with the first record of its window handed to the mind: from its fresh table
//   (ScreenRecord{}), or met in its middle (any other record, a prompt's too).
// - It ends won or lost with its prompt: a record handed with the prompt, or the prompt's own
//   words seen over the window (PromptUp). It ends abandoned when its window goes, or when a fresh
//   table comes in its window with no prompt before it. A game abandoned before Pista saw a click
//   of it is not recorded: a table dealt and left, or one passing by while the game deals anew,
//   is no game played. A game still in play when Pista closes is not recorded: the next Pista
//   meets it in its middle.
// - Clicks, from the panel's figures between two records handed in a row (the screen never says
//   how many clicks it took): the cards played (cards left, down), the passes begun (a waste
//   click that plays nothing at a pass's end begins the next) and the stock clicks (cards turned
//   in the pass, up, CARDS_PER_TURN a click, rounded up; counted from zero in a new pass), at
//   least one: a new record is one click or more. The click that raises a prompt is one more,
//   the waste's for the win, the stock's for the loss. A stock click caught half drawn (one card
//   of its two turned and the stock still up, which no whole click shows) waits for the record
//   that completes it.
// - "Con Pista": every click Pista saw was the one it advised at that moment. A record one click
//   from the one before was reached by a waste click when it played a card or began a pass, else
//   by a stock click; the program says what was advised on the record before (nothing, while the mind was
//   still searching or saw no winning click). Several clicks between two records cannot be told
//   apart, and a click with no advice standing was not Pista's: either makes the game "sin
//   Pista". So does a game of which Pista saw no click.
// - The deal's moment, once the mind finds the deal: its first millisecond of the day, placed
//   before the moment it was found (DealMomentBefore).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "pista/game_record.h"
#include "pista/record_gate.h"
#include "pista/screen_record.h"
#include "pista/advisor.h"  // Click, wherever the solvers keep it

namespace solitario::pista {

// When something was seen: a steady clock for the seconds played, the local day and time of day
// for the day a game ended and its deal's moment.
struct KeeperClock {
    long long steadyMs = 0;
    CalendarDay today;
    int dayMs = 0;
};

class GameKeeper {
public:
    // A record handed to the mind for this game, with the click advised on the record handed
    // before it (none: no advice standing). Returns the games it ended.
    std::vector<PlayedGame> Handed(GameKey game, const ScreenRecord& record, std::optional<Click> advised,
                                   const KeeperClock& clock);
    // A prompt of this game seen up, told by its words, with the table read at that look when it
    // was read whole. Ends the game in play; a game met at its prompt with no table read starts
    // nothing: there is nothing to name it by.
    std::vector<PlayedGame> PromptUp(GameKey game, Outcome outcome, const std::optional<ScreenRecord>& read,
                                     std::optional<Click> advised, const KeeperClock& clock);
    // The game windows there are now: the games of those gone end abandoned.
    std::vector<PlayedGame> Listed(const std::vector<GameKey>& games, const KeeperClock& clock);
    // The mind found the game's deal: the first millisecond of the day that deals it.
    void DealFound(GameKey game, int firstMs, const KeeperClock& clock);

    // Whether a game of this window is in play, for tests.
    bool InPlay(GameKey game) const;

private:
    struct Followed {
        long long startMs = 0;
        bool metMidGame = false;
        int clicks = 0;
        bool followed = true;
        ScreenRecord last;
        std::optional<DealMoment> dealt;
        // A stock click read half drawn (one card of two turned, the stock still up): counted
        // with the record that completes it, against the advice that stood before it.
        bool halfTurned = false;
        std::optional<Click> advisedBeforeHalf;
    };

    void Start(GameKey game, const ScreenRecord& record, const KeeperClock& clock);
    void CountClicks(Followed& game, const ScreenRecord& next, std::optional<Click> advised);
    PlayedGame End(GameKey key, Outcome outcome, const KeeperClock& clock);
    // Ends the game in play abandoned; recorded only when a click of it was seen.
    void Abandon(GameKey key, const KeeperClock& clock, std::vector<PlayedGame>& ended);

    std::map<GameKey, Followed> games_;  // the games in play, by window
    // Windows whose game ended on its prompt: the same prompt seen again ends nothing more.
    std::set<GameKey> atPrompt_;
};

// The clicks between two records of one game, by the panel's figures (see above), at least one,
// and the click it was when it was one.
struct ClicksBetween {
    int count = 1;
    std::optional<Click> only;  // the click, when count is 1
};
ClicksBetween ClicksFromTo(const ScreenRecord& before, const ScreenRecord& after);

}  // namespace solitario::pista
