#include "pista/deal_search.h"

#include <algorithm>
#include <unordered_map>

#include "pista/day_seeds.h"

namespace solitario::pista {

Unseens FollowRecord(const DealRows& deal, const ScreenRecord& before, const Unseens& from,
                     const ScreenRecord& after)
{
    Unseens next;
    for (const Unseen& unseen : from) {
        for (const Unseen& followed : UnseensAfterClick(deal, before, unseen, after)) {
            next.Add(followed);
        }
    }
    return next.Empty() ? UnseensShowing(deal, after) : next;
}

Unseens FollowRecords(const DealRows& deal, const std::vector<ScreenRecord>& records)
{
    Unseens now;
    const ScreenRecord* before = nullptr;
    for (const ScreenRecord& record : records) {
        now = before == nullptr ? UnseensShowing(deal, record)
                                : FollowRecord(deal, *before, now, record);
        if (now.Empty()) return now;
        before = &record;
    }
    return now;
}

bool SameDeck(std::uint32_t a, std::uint32_t b)
{
    std::uint64_t takenA = 0;
    std::uint64_t takenB = 0;
    for (int row = 1; row <= DECK_SIZE; ++row) {
        if (DealNext(a, takenA) != DealNext(b, takenB)) return false;
    }
    return true;
}

int EarliestMsDealing(std::uint32_t seed)
{
    DealPattern deck;
    std::uint32_t state = seed;
    std::uint64_t taken = 0;
    for (int row = 1; row <= DECK_SIZE; ++row) {
        deck.pinned[static_cast<std::size_t>(row)] = static_cast<std::int8_t>(DealNext(state, taken));
    }
    deck.deepestPin = DECK_SIZE;
    deck.dealtTo = DECK_SIZE;
    int earliest = FirstMsOfSeed(seed);
    ForEachSeed(0, earliest, [&](std::uint32_t other) {
        if (FitsPattern(other, deck)) earliest = std::min(earliest, FirstMsOfSeed(other));
    });
    return earliest;
}

void SearchDeals(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                 const DealPattern& pattern, std::vector<Candidate>& found)
{
    // The decks found, by a digest of their rows: two seeds with one deck show the same records.
    std::unordered_multimap<std::uint64_t, std::size_t> decks;
    const auto digest = [](std::uint32_t seed) {
        constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ULL;
        constexpr std::uint64_t FNV_PRIME = 1099511628211ULL;
        std::uint64_t taken = 0;
        std::uint64_t hash = FNV_OFFSET;
        for (int row = 1; row <= DECK_SIZE; ++row) {
            hash = (hash ^ static_cast<std::uint64_t>(DealNext(seed, taken))) * FNV_PRIME;
        }
        return hash;
    };
    for (std::size_t i = 0; i < found.size(); ++i) decks.emplace(digest(found[i].seed), i);
    ForEachSeed(firstMs, lastMs, [&](std::uint32_t seed) {
        if (!FitsPattern(seed, pattern)) return;
        const Unseens unseens = FollowRecords(DealRowsOfSeed(seed), records);
        if (unseens.Empty()) return;
        const std::uint64_t hash = digest(seed);
        const auto [first, last] = decks.equal_range(hash);
        for (auto known = first; known != last; ++known) {
            Candidate& same = found[known->second];
            if (same.seed != seed && !SameDeck(same.seed, seed)) continue;
            // Neighbouring stretches of the day share the seed at their border; a deck dealt
            // twice keeps the seed of the day's first millisecond that deals it.
            if (FirstMsOfSeed(seed) < FirstMsOfSeed(same.seed)) same.seed = seed;
            return;
        }
        decks.emplace(hash, found.size());
        found.push_back({seed, unseens});
    });
}

}  // namespace solitario::pista
