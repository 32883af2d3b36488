// Which deal of the day a game is, from the records seen of it. The deals are a function of the
// millisecond of the day the game was dealt at; the records narrow the day's deals to those that
// show the same cards at the same places. A search goes through a stretch of the day seed by
// seed, with a pattern that most seeds fail within a few rows (deal_pattern.h), and follows the
// records on the few deals left; later records are followed on those deals alone, and a new
// search runs only when none of them shows a record any more.
//
// With a hint (the time of day the game's window was first seen), the search goes first through
// the seconds around it, then the minutes around it, and through the whole day only if no deal
// there fits: the hint is trusted to within HINT_SECONDS_MS, and the rings beyond it are for a
// hint that was wrong. A hint off by more can have a deal near it named for a while, one that
// fits every record so far, until a record rules it out. Without a hint, the whole day is
// searched, and a deal is named only when it is the day's only one to fit.
//
// A game ends with a prompt; a record after it, a fresh table, or a record that cannot follow
// the ones before (a foundation gone down, fewer passes) starts a new game, and so does a record
// that no deal fitting the game so far shows but some other deal does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/time_of_day.h"
#include "pista/deal_search.h"
#include "pista/screen_record.h"

namespace solitario::pista {

constexpr int HINT_SECONDS_MS = 10 * MS_PER_SECOND;
constexpr int HINT_MINUTES_MS = 10 * MS_PER_MINUTE;

// How far the search of the current game went.
enum class Scope : std::uint8_t {
    HintSeconds,  // within HINT_SECONDS_MS of the hint
    HintMinutes,  // within HINT_MINUTES_MS of it
    Day,          // the whole day
};

class DealTracker {
public:
    // Keeps at most this many of the deals that fit (SearchDeals): past it, a sample of them.
    explicit DealTracker(std::size_t keepAtMost = MAX_DEALS_KEPT) : keepAtMost_(keepAtMost) {}

    // Takes the next record seen and the hint for the game it belongs to, if any. Returns why
    // the record was rejected (then nothing changes), or an empty string.
    std::string See(const ScreenRecord& record, std::optional<int> hintMs = std::nullopt);

    // Whether anything seen of this game narrows its deal: a fresh table, or the start of a pass
    // with no card of it turned, fits every deal.
    bool Narrowed() const { return game_.searched; }
    // The deals still fitting in the scope searched (every deal of the scope before Narrowed).
    long Fitting() const;
    Scope SearchScope() const { return game_.scope; }
    // The deals that fit and the states each may be in, once Narrowed: all of them, or an even
    // sample of them when more fit than the tracker keeps (Fitting counts them all then, a deck
    // dealt at two seeds perhaps twice).
    const std::vector<Candidate>& Candidates() const { return game_.candidates; }
    // The game's records from its first one seen, without prompts or repeats; empty before any.
    const std::vector<ScreenRecord>& Records() const { return game_.records; }
    // The prompt that ended the game, Prompt::None while it goes on.
    Prompt EndedWith() const { return game_.prompt; }
    // How many searches went through the day's seeds, for the benchmarks.
    long Searches() const { return searches_; }

    // Whether one click on the game's only fitting deal leads from the last record to this one:
    // a record that a table caught half redrawn cannot be, since a click redraws several of the
    // table's parts at once and a mixture of two tables shows none of the states one click makes.
    bool FollowsByOneClick(const ScreenRecord& record) const;

private:
    struct Game {
        std::vector<ScreenRecord> records;
        std::vector<Candidate> candidates;
        long unkept = 0;  // deals that fit beyond the sample in `candidates`
        std::optional<int> hintMs;
        bool searched = false;
        Scope scope = Scope::Day;
        Prompt prompt = Prompt::None;
    };

    static bool StartsNewGame(const Game& game, const ScreenRecord& record);
    // Searches the game's rings from the innermost until a deal fits; false when none does.
    bool Search(Game& game);
    // A search when the game's records narrow the deals, true when none needs to be made.
    bool SearchIfNarrowed(Game& game);

    Game game_;
    long searches_ = 0;
    std::size_t keepAtMost_;
};

}  // namespace solitario::pista
