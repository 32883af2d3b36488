// Which deal of the day a game is, from the records seen of it. The deals are a function of the
// millisecond of the day the game was dealt at; the records narrow the day's deals to those that
// show the same cards at the same places. A search goes through a stretch of the day seed by
// seed, with a pattern that most seeds fail within a few rows (deal_pattern.h), and follows the
// records on the few deals left; later records are followed on those deals alone, and a new
// search runs only when none of them shows a record any more.
//
// A hint is the time of day the game's fresh table was seen to appear: the deal was made at most
// DEAL_SEEN_WITHIN_MS before it (the stretch wraps past midnight). The search goes through that
// stretch first, and through the whole day only if no deal there fits. Without a hint (a game met
// in its middle, or a fresh table that was already up), the whole day is searched. Either way the
// deals counted, and the one named when it is the only one left, are all those of a stretch that
// must hold the game: never a guess from the deals near a time that may be wrong.
//
// A game ends with a prompt; a record after it, a fresh table, or a record that cannot follow
// the ones before (a foundation gone down, fewer passes) starts a new game, and so does a record
// that no deal fitting the game so far shows but some other deal does.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/time_of_day.h"
#include "pista/deal_search.h"
#include "pista/screen_record.h"

namespace solitario::pista {

// The most a deal is made before Pista sees its fresh table, at the game's start or after Yes at
// its prompt: measured under Wine with margin (docs/pista.md).
constexpr int DEAL_SEEN_WITHIN_MS = 3 * MS_PER_SECOND;

// The whole day is searched in this many parts side by side: the machines Pista runs on have two
// cores at least, and a game met in its middle waits for the search.
constexpr int DAY_SEARCH_PARTS = 2;

// How far the search of the current game went.
enum class Scope : std::uint8_t {
    SeenStretch,  // the DEAL_SEEN_WITHIN_MS before the hint
    Day,          // the whole day
};

// A stretch of the day's milliseconds, both ends included.
struct DayStretch {
    int firstMs;
    int lastMs;
};

// The milliseconds from `reach` before `lastMs` up to it, as one stretch or, past midnight, two.
std::vector<DayStretch> StretchBefore(int lastMs, int reach);

// Whether `after` can be a later table of the same game as `before`: the cards on the
// foundations, the passes and, within a pass, the cards turned only grow; a fresh table after a
// game's first click is another game.
bool SameGameGoesOn(const ScreenRecord& before, const ScreenRecord& after);

class DealTracker {
public:
    // Keeps at most this many of the deals that fit (SearchDeals): past it, a sample of them.
    // A hint's stretch reaches seenWithinMs back from it.
    explicit DealTracker(std::size_t keepAtMost = MAX_DEALS_KEPT, int seenWithinMs = DEAL_SEEN_WITHIN_MS)
        : keepAtMost_(keepAtMost), seenWithinMs_(seenWithinMs)
    {
    }

    // Takes the next record seen and the hint for the game it belongs to, if any (given with
    // every record of a game, or it is taken as gone). Returns why the record was rejected (then
    // nothing changes), or an empty string.
    std::string See(const ScreenRecord& record, std::optional<int> hintMs = std::nullopt);

    // Searches stop dealing once `stop` is set (the program is ending): the tracker is then of
    // no further use.
    void StopWith(const std::atomic<bool>* stop) { stop_ = stop; }

    // Whether anything seen of this game narrows its deal: a fresh table, or the start of a pass
    // with no card of it turned, fits every deal.
    bool Narrowed() const { return game_.searched; }
    // The deals still fitting in the scope searched (every deal of the scope before Narrowed).
    long Fitting() const;
    Scope SearchScope() const { return game_.scope; }
    std::optional<int> Hint() const { return game_.hintMs; }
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
    // Searches the stretch of the game's hint, then the day if no deal there fits; false when
    // none does.
    bool Search(Game& game);
    // A search when the game's records narrow the deals, true when none needs to be made.
    bool SearchIfNarrowed(Game& game);

    Game game_;
    long searches_ = 0;
    std::size_t keepAtMost_;
    int seenWithinMs_;
    const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace solitario::pista
