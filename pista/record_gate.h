// Which of the tables read from the screen go to the mind, for which game, and with which hint.
// Knows no window: the program tells it what each look saw, and when.
//
// - A second look. A table changing on the screen can be caught half redrawn (measured under
//   Wine: one new record in eight, read again 15 ms later, had changed), and such a mixture can
//   pass for a record that the mind would search the day for and take for another game. A new
//   record goes to the mind once a later look, at least SECOND_LOOK_MS after the first, reads it
//   the same. Once the game's deal is known, a new record is offered at its first look as the
//   next click on that deal: no mixture of two tables is what one click shows, and the mind
//   takes it only if it is (Advisor::SeeNextClick).
// - A hint only from what was seen. A game whose fresh table was seen to appear, at the game's
//   start (its window new since the look before) or after a restart (the look before showed it
//   in play, or its prompt was still up a moment before), was dealt at most DEAL_SEEN_WITHIN_MS before that first look:
//   that time is its hint. A fresh table already up when first seen, or seen again after a
//   while unseen, or any game met in its middle, has none: its deal is searched over the day.
// - One game per window. Each game window keeps its own hint and records; the one in front is
//   the one read. A window that goes is forgotten.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pista/screen_record.h"

namespace solitario::pista {

// A game's window, as the program names it.
using GameKey = std::uintptr_t;

// How long after a look a second one may confirm what it read: long enough for the game to have
// finished a redraw on a busy machine.
constexpr long long SECOND_LOOK_MS = 30;
// The longest gap between two looks across which a fresh table counts as seen to appear. The
// program looks at the list of windows every second, and reads the table within a few
// milliseconds of a click and within a second of a prompt going.
constexpr long long SEEN_APPEAR_GAP_MS = 2000;

// One look at the screen.
struct Glance {
    long long atMs = 0;                // a steady clock's milliseconds, for gaps between looks
    int dayMs = 0;                     // the time of day, for the hint
    GameKey front = 0;                 // the one read (0: none)
    std::optional<ScreenRecord> read;  // its table read whole, with its prompt if one is up
    bool prompt = false;               // a prompt of the front game is up (its table read or not)
};

// What to do with a look's record.
struct Handover {
    enum class Kind : std::uint8_t {
        Nothing,    // the record is with the mind already, or nothing was read
        SecondLook, // look again in SECOND_LOOK_MS before handing it over
        NextClick,  // offer it as the next click on the known deal (and look again meanwhile)
        Record,     // hand it to the mind, with the hint
    };
    Kind kind = Kind::Nothing;
    GameKey game = 0;
    ScreenRecord record;
    std::optional<int> hintMs;  // with Record: when the game's fresh table was seen appear
};

class RecordGate {
public:
    // The window list seen without reading a table (the program looks at it more often than it
    // reads): the games there are, the one in front and whether its prompt is up. Returns the
    // games whose windows went, for the mind to forget.
    std::vector<GameKey> Listed(const std::vector<GameKey>& games, GameKey front, bool prompt, long long atMs);
    // A look at the front game's table, after Listed with the windows there are now.
    Handover Look(const Glance& glance);
    // What the mind said of a game's last record: whether one deal is left, so that a record
    // read once may be offered as the next click on it.
    void DealKnown(GameKey game, bool known);
    // The mind took the record offered as the next click: it stands as if read twice.
    void TakenAsNextClick(GameKey game, const ScreenRecord& record);
    // The game's hint, for tests and the report.
    std::optional<int> HintOf(GameKey game) const;
    // The record handed to the mind last for this game.
    const std::optional<ScreenRecord>& Handed(GameKey game) const;

private:
    enum class Shown : std::uint8_t { Nothing, Fresh, Playing, Prompt };
    struct Game {
        long long firstListedAtMs = 0;
        bool appearedInSight = false;  // not there at a look at most SEEN_APPEAR_GAP_MS before
        Shown lastShown = Shown::Nothing;
        long long lastShownAtMs = 0;
        long long promptUpAtMs = -1;  // when its prompt was last seen up
        std::optional<ScreenRecord> lastRecord;
        bool interrupted = false;  // a look since lastShownAtMs did not read this game's table
        std::optional<int> hintMs;
        std::optional<ScreenRecord> pending;  // read once, waiting for its second look
        long long pendingAtMs = 0;
        std::optional<ScreenRecord> handed;
        bool dealKnown = false;
    };

    // The hint the game has from this look on, which shows it as `shown`.
    void UpdateHint(Game& game, const Glance& glance, Shown shown);

    std::map<GameKey, Game> games_;
    bool listedBefore_ = false;
    long long lastListedAtMs_ = 0;
};

}  // namespace solitario::pista
