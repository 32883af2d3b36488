// What Pista says, as "key value" lines for scripts and tests and as sentences for the player,
// from what it sees of the game and what its mind advises. Portable: the Windows program shows
// it, the native tests check it.
//
// The lines after the reading's own (seen, panel, state), once the mind has advised on the
// record the table shows:
//   candidates N            the deals that fit, of the whole day or, for a game whose fresh table
//                           was seen to appear, of the stretch before it that holds the deal
//   hint HH:MM:SS.mmm       when that fresh table was seen
//   deal C1 ... C48         the deal's cards in the order they are dealt, once one deal is left
//   time HH:MM:SS.mmm       the first millisecond of the day that deals it
//   winnable 1|0            whether the game can still be won, when that is known
//   next stock|waste        the advised click
//   shortest N              the clicks of the shortest win from here, when the search found it
#pragma once

#include <string>
#include <vector>

#include "pista/advisor.h"

namespace solitario::pista {

// What Pista's mind is doing about the table on the screen.
enum class MindState : std::uint8_t {
    Idle,       // nothing to advise on: the table is not seen whole, or a prompt is up
    Searching,  // the record is with the mind, no advice on it yet
    Advised,    // the advice is for the record the table shows
};

// The advice in one word, for the large signal of Pista's window.
enum class Counsel : std::uint8_t {
    None,   // no advice: nothing seen, searching, not recognised, the game over
    Stock,  // click the stock
    Waste,  // click the waste
    NoWin,  // the game cannot be won any more
};

// What the player reads: the headline large ("Mazo", "Probablemente Descarte · 14 partidas
// posibles", "Partida ganada"), a sentence or two below it, and details in small type (the
// deal's time, the shortest win).
struct Words {
    std::vector<std::string> lines;
    std::wstring headline;
    std::vector<std::wstring> sentences;
    std::vector<std::wstring> details;
    Counsel counsel = Counsel::None;
    bool certain = false;  // the deal is known: the counsel is its own, not a likeliness

    bool operator==(const Words& other) const
    {
        return lines == other.lines && headline == other.headline && sentences == other.sentences &&
               details == other.details && counsel == other.counsel && certain == other.certain;
    }
    bool operator!=(const Words& other) const { return !(*this == other); }
};

// Which of the game's two prompts is up, read from its text.
enum class PromptKind : std::uint8_t { None, Won, Lost, Unknown };

struct Seen {
    std::vector<std::string> readingLines;  // seen, panel, state, as ReadingLines says them
    bool seen = false;                      // the table was read whole
    std::wstring notSeenWhy;                // why not, in the player's words
    PromptKind prompt = PromptKind::None;   // a prompt of the game's up beside or over the table
};

// `advice` is read only when `mind` is Advised.
Words SayAdvice(const Seen& seen, MindState mind, const Advice& advice);

// HH:MM:SS.mmm of a millisecond of the day.
std::string TimeOfDayText(int ms);

}  // namespace solitario::pista
