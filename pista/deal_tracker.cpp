#include "pista/deal_tracker.h"

#include <algorithm>
#include <utility>

#include "pista/day_seeds.h"

namespace solitario::pista {

namespace {

bool SameTable(const ScreenRecord& record) { return record.passes == 0 && record.cardsTurned == 0; }

}  // namespace

std::vector<DayStretch> StretchBefore(int lastMs, int reach)
{
    const int firstMs = lastMs - reach;
    if (firstMs >= 0) return {{firstMs, lastMs}};
    return {{MS_PER_DAY + firstMs, MS_PER_DAY - 1}, {0, lastMs}};
}

bool SameGameGoesOn(const ScreenRecord& before, const ScreenRecord& after)
{
    if (SameTable(after) && !SameTable(before)) return false;
    if (after.cardsLeft > before.cardsLeft || after.passes < before.passes) return false;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        if (NextRanks(after)[suit] < NextRanks(before)[suit]) return false;
    }
    // Within a pass the cards turned only grow, the pass once saved stays saved, and the stock
    // once gone stays gone.
    return after.passes != before.passes ||
           !(after.cardsTurned < before.cardsTurned || (before.passSaved && !after.passSaved) ||
             (!before.stockShowsBack && after.stockShowsBack));
}

long DealTracker::Fitting() const
{
    if (game_.searched) return static_cast<long>(game_.candidates.size()) + game_.unkept;
    if (!game_.hintMs) return SeedsIn(0, MS_PER_DAY - 1);
    long seeds = 0;
    for (const DayStretch& s : StretchBefore(*game_.hintMs, seenWithinMs_)) {
        seeds += SeedsIn(s.firstMs, s.lastMs);
    }
    return seeds;
}

bool DealTracker::StartsNewGame(const Game& game, const ScreenRecord& record)
{
    if (game.prompt != Prompt::None) return true;
    return !game.records.empty() && !SameGameGoesOn(game.records.back(), record);
}

bool DealTracker::Search(Game& game)
{
    game.candidates.clear();
    game.unkept = 0;
    ++searches_;
    const DealPattern pattern = PatternOf(game.records);
    std::vector<std::pair<Scope, std::vector<DayStretch>>> stretches;
    if (game.hintMs) {
        stretches.push_back({Scope::SeenStretch, StretchBefore(*game.hintMs, seenWithinMs_)});
    }
    stretches.push_back({Scope::Day, {{0, MS_PER_DAY - 1}}});
    for (const auto& [scope, parts] : stretches) {
        game.candidates.clear();
        game.unkept = 0;
        for (const DayStretch& s : parts) {
            SearchDealsInParts(s.firstMs, s.lastMs, game.records, pattern, game.candidates, game.unkept,
                               scope == Scope::Day ? DAY_SEARCH_PARTS : 1, keepAtMost_, stop_);
        }
        game.scope = scope;
        if (!game.candidates.empty()) break;
    }
    game.searched = true;
    return !game.candidates.empty();
}

bool DealTracker::SearchIfNarrowed(Game& game)
{
    if (!PatternOf(game.records).Selective()) {
        game.searched = false;
        game.candidates.clear();
        game.unkept = 0;
        return true;
    }
    return Search(game);
}

bool DealTracker::FollowsByOneClick(const ScreenRecord& record) const
{
    if (game_.prompt != Prompt::None || record.prompt != Prompt::None) return false;
    if (!game_.searched || game_.candidates.size() != 1 || game_.unkept != 0 || game_.records.empty()) {
        return false;
    }
    if (!ImpossibleRecordReason(record).empty() || StartsNewGame(game_, record)) return false;
    const ScreenRecord& last = game_.records.back();
    if (record == last) return false;
    const Candidate& only = game_.candidates.front();
    const DealRows deal = DealRowsOfSeed(only.seed);
    for (const Unseen& unseen : only.unseens) {
        if (!UnseensAfterClick(deal, last, unseen, record).Empty()) return true;
    }
    return false;
}

std::string DealTracker::See(const ScreenRecord& record, std::optional<int> hintMs)
{
    std::string reason = ImpossibleRecordReason(record);
    if (!reason.empty()) return reason;
    if (hintMs && (*hintMs < 0 || *hintMs >= MS_PER_DAY)) return "the hint is no time of day";
    if (record.prompt != Prompt::None) {
        game_.prompt = record.prompt;
        return {};
    }
    if (game_.prompt == Prompt::None && !game_.records.empty() && record == game_.records.back()) {
        return {};
    }
    // The game as it was, given back whole if no deal shows the record. Moved, not copied: early
    // in a game first seen in its middle, hundreds of thousands of deals can fit.
    Game before = std::move(game_);
    game_ = Game{};
    if (!StartsNewGame(before, record)) {
        game_.records = before.records;
        game_.searched = before.searched;
        game_.scope = before.scope;
    }
    game_.hintMs = hintMs;
    game_.records.push_back(record);
    bool fits;
    if (game_.searched && before.unkept > 0) {
        // Only a sample of the deals that fitted was kept: the records searched for afresh.
        fits = Search(game_);
    } else if (game_.searched) {
        // Follow the deals that fit so far; a new search only when none shows the record. The
        // pattern of the records first: it rules out most of a long list at a small part of the
        // cost of following a click.
        const ScreenRecord& last = game_.records[game_.records.size() - 2];
        const DealPattern pattern = PatternOf(game_.records);
        std::vector<Candidate> kept;
        for (const Candidate& candidate : before.candidates) {
            if (!FitsPattern(candidate.seed, pattern)) continue;
            const Unseens unseens =
                FollowRecord(DealRowsOfSeed(candidate.seed), last, candidate.unseens, record);
            if (!unseens.Empty()) kept.push_back({candidate.seed, unseens});
        }
        game_.candidates = std::move(kept);
        fits = !game_.candidates.empty() || Search(game_);
    } else {
        fits = SearchIfNarrowed(game_);
    }
    if (!fits && game_.records.size() > 1) {
        // No deal shows this game's records: the record may start a game whose start was missed.
        Game fresh;
        fresh.hintMs = hintMs;
        fresh.records.push_back(record);
        if (SearchIfNarrowed(fresh)) {
            game_ = std::move(fresh);
            fits = true;
        }
    }
    if (!fits) {
        game_ = std::move(before);
        return "no deal of the day shows this record after the ones before it";
    }
    return {};
}

}  // namespace solitario::pista
