// The deals of a stretch of the day that show a game's records, and the state each would be in.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "pista/deal_pattern.h"
#include "pista/deal_rows.h"
#include "pista/screen_record.h"
#include "pista/state_rebuild.h"

namespace solitario::pista {

// A deal that fits. A few thousand decks of the day are dealt by two seeds or three: a deal is a
// deck, named by its earliest seed.
struct Candidate {
    std::uint32_t seed = 0;
    Unseens unseens;  // the states the deal may be in at the last record
};

// Whether two seeds deal the same deck.
bool SameDeck(std::uint32_t a, std::uint32_t b);

// The first millisecond of the day that deals the same deck as this seed (twin_decks.h), for a
// deal found near a hint, whose twin may lie hours away.
int EarliestMsDealing(std::uint32_t seed);

// The states the deal may be in after showing the records (one game's, the first seen first):
// each record is followed from the states before it by one click where one explains it, and
// judged alone where more happened in between. Empty when the deal cannot show them all.
Unseens FollowRecords(const DealRows& deal, const std::vector<ScreenRecord>& records);

// The same for one more record, from the states at the record before it.
Unseens FollowRecord(const DealRows& deal, const ScreenRecord& before, const Unseens& from,
                     const ScreenRecord& after);

// How many deals that fit a search keeps: past it, a record fits so many deals (up to a million,
// early in a game first seen in its middle) that a list of them all would take tens of
// megabytes, and the next record, searched for afresh, narrows them to a few.
constexpr std::size_t MAX_DEALS_KEPT = 50000;

// Adds to `found` every deal of the milliseconds firstMs..lastMs (both included) that shows the
// records and is not in `found` already; a deck found at two seeds is kept once, at the earlier
// one. `pattern` is the records' pattern (PatternOf). Once `found` holds `keepAtMost` deals, the
// further ones are counted in `unkept` and `found` stays an even sample of all of them (each
// deal found is in it with the same chance): `unkept` is 0 while the list is whole.
//
// Once `stop` is set (by another thread: the program is ending), the search goes through the
// rest of the seeds without dealing them, in a few tens of milliseconds, and what it found is
// not the answer.
void SearchDeals(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                 const DealPattern& pattern, std::vector<Candidate>& found, long& unkept,
                 std::size_t keepAtMost = MAX_DEALS_KEPT, const std::atomic<bool>* stop = nullptr);

// The same, the stretch cut into `parts` of as many seeds each, searched side by side on up to
// as many threads (a search of the whole day takes up to a second and a half of one core). The
// answer depends on `parts`, never on the threads: past `keepAtMost`, each part's sample gives
// the whole sample a share in proportion to the deals that fit in it.
void SearchDealsInParts(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                        const DealPattern& pattern, std::vector<Candidate>& found, long& unkept,
                        int parts, std::size_t keepAtMost = MAX_DEALS_KEPT,
                        const std::atomic<bool>* stop = nullptr);

}  // namespace solitario::pista
