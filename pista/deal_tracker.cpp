#include "pista/deal_tracker.h"

#include <algorithm>
#include <utility>

#include "pista/day_seeds.h"

namespace solitario::pista {

namespace {

struct Stretch {
    int firstMs;
    int lastMs;
};

// The day's milliseconds within `reach` of the hint but not within `inner` of it (-1: none
// inside), as one or two stretches.
std::vector<Stretch> Ring(int hintMs, int inner, int reach)
{
    std::vector<Stretch> ring;
    const auto add = [&](long first, long last) {
        first = std::max(first, 0L);
        last = std::min(last, static_cast<long>(MS_PER_DAY) - 1);
        if (first <= last) ring.push_back({static_cast<int>(first), static_cast<int>(last)});
    };
    const long hint = hintMs;
    if (inner < 0) {
        add(hint - reach, hint + reach);
    } else {
        add(hint - reach, hint - inner - 1);
        add(hint + inner + 1, hint + reach);
    }
    return ring;
}

bool SameTable(const ScreenRecord& record) { return record.passes == 0 && record.cardsTurned == 0; }

}  // namespace

long DealTracker::Fitting() const
{
    if (game_.searched) return static_cast<long>(game_.candidates.size()) + game_.unkept;
    if (!game_.hintMs) return SeedsIn(0, MS_PER_DAY - 1);
    long seeds = 0;
    for (const Stretch& s : Ring(*game_.hintMs, -1, HINT_SECONDS_MS)) {
        seeds += SeedsIn(s.firstMs, s.lastMs);
    }
    return seeds;
}

bool DealTracker::StartsNewGame(const Game& game, const ScreenRecord& record)
{
    if (game.prompt != Prompt::None) return true;
    if (game.records.empty()) return false;
    const ScreenRecord& before = game.records.back();
    if (SameTable(record) && !SameTable(before)) return true;
    if (record.cardsLeft > before.cardsLeft || record.passes < before.passes) return true;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        if (NextRanks(record)[suit] < NextRanks(before)[suit]) return true;
    }
    // Within a pass the cards turned only grow, the pass once saved stays saved, and the stock
    // once gone stays gone.
    return record.passes == before.passes &&
           (record.cardsTurned < before.cardsTurned || (before.passSaved && !record.passSaved) ||
            (!before.stockShowsBack && record.stockShowsBack));
}

bool DealTracker::Search(Game& game)
{
    game.candidates.clear();
    game.unkept = 0;
    ++searches_;
    const DealPattern pattern = PatternOf(game.records);
    std::vector<std::pair<Scope, std::vector<Stretch>>> rings;
    if (game.hintMs) {
        rings.push_back({Scope::HintSeconds, Ring(*game.hintMs, -1, HINT_SECONDS_MS)});
        rings.push_back({Scope::HintMinutes, Ring(*game.hintMs, HINT_SECONDS_MS, HINT_MINUTES_MS)});
        rings.push_back({Scope::Day, Ring(*game.hintMs, HINT_MINUTES_MS, MS_PER_DAY)});
    } else {
        rings.push_back({Scope::Day, {{0, MS_PER_DAY - 1}}});
    }
    for (const auto& [scope, stretches] : rings) {
        for (const Stretch& s : stretches) {
            SearchDeals(s.firstMs, s.lastMs, game.records, pattern, game.candidates, game.unkept, keepAtMost_);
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
        game_.hintMs = before.hintMs;
        game_.searched = before.searched;
        game_.scope = before.scope;
    }
    if (hintMs) game_.hintMs = hintMs;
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
