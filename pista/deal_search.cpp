#include "pista/deal_search.h"

#include <algorithm>
#include <random>
#include <utility>

#include "pista/day_seeds.h"
#include "pista/key_card_filter.h"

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

namespace {

// Seeds handed to the key-card filter at a time.
constexpr std::size_t FILTER_BATCH = 16384;

// A digest of a deck's rows: decks with different digests differ. The first ten rows' cards, six
// bits each, tell a million decks apart all but never, and decks that share them are compared in
// full anyway.
std::uint64_t DeckDigest(const StockTable& stock)
{
    constexpr int ROWS = 10;
    constexpr int BITS = 6;
    static_assert(ROWS * BITS <= 64 && DECK_SIZE < (1 << BITS));
    std::uint64_t digest = 0;
    for (std::int16_t row = 1; row <= ROWS; ++row) {
        digest = digest << BITS | static_cast<std::uint64_t>(CardIndex(stock[row].code));
    }
    return digest;
}

// Keeps one candidate of each deck, named by the seed of its day's first millisecond, in the
// order of the list otherwise. Sorting the digests beside their places costs far less than a
// table of a million entries built one at a time.
void KeepOnePerDeck(std::vector<Candidate>& found, const std::vector<std::uint64_t>& digests)
{
    std::vector<std::pair<std::uint64_t, std::size_t>> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = {digests[i], i};
    std::sort(order.begin(), order.end());
    std::vector<bool> dropped(found.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t kept = order[i].second;
        if (dropped[kept]) continue;
        for (std::size_t j = i + 1; j < order.size() && order[j].first == order[i].first; ++j) {
            Candidate& other = found[order[j].second];
            if (dropped[order[j].second] || !SameDeck(found[kept].seed, other.seed)) continue;
            // Neighbouring stretches of the day share the seed at their border; a deck dealt
            // twice keeps the seed of the day's first millisecond that deals it.
            if (FirstMsOfSeed(other.seed) < FirstMsOfSeed(found[kept].seed)) {
                found[kept].seed = other.seed;
            }
            dropped[order[j].second] = true;
        }
    }
    std::size_t to = 0;
    for (std::size_t from = 0; from < found.size(); ++from) {
        if (!dropped[from]) found[to++] = found[from];
    }
    found.resize(to);
}

}  // namespace

void SearchDeals(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                 const DealPattern& pattern, std::vector<Candidate>& found, long& unkept,
                 std::size_t keepAtMost)
{
    std::vector<std::uint64_t> digests;
    digests.reserve(found.size());
    for (const Candidate& known : found) digests.push_back(DeckDigest(DealRowsOfSeed(known.seed).stock));
    // A fixed sequence: the same records give the same sample.
    std::mt19937 sampling(static_cast<std::mt19937::result_type>(unkept));
    const auto follow = [&](std::uint32_t seed, bool fits) {
        if (!fits && !FitsPattern(seed, pattern)) return;
        const DealRows deal = DealRowsOfSeed(seed);
        const Unseens unseens = FollowRecords(deal, records);
        if (unseens.Empty()) return;
        if (found.size() < keepAtMost) {
            digests.push_back(DeckDigest(deal.stock));
            found.push_back({seed, unseens});
            return;
        }
        // The sample kept even (reservoir sampling): the n-th deal found takes a place with
        // the chance keepAtMost / n.
        ++unkept;
        const auto seenSoFar = static_cast<unsigned long long>(found.size()) + static_cast<unsigned long long>(unkept);
        const auto place = std::uniform_int_distribution<unsigned long long>(0, seenSoFar - 1)(sampling);
        if (place < found.size()) {
            digests[place] = DeckDigest(deal.stock);
            found[place] = {seed, unseens};
        }
    };
    const KeyCardFilter filter(pattern);
    if (!filter.Narrows()) {
        ForEachSeed(firstMs, lastMs, [&](std::uint32_t seed) { follow(seed, false); });
    } else {
        // The seeds gathered in batches for the filter, whose few survivors go on in order.
        std::vector<std::uint32_t> batch;
        std::vector<std::uint32_t> kept;
        batch.reserve(FILTER_BATCH);
        const auto flush = [&] {
            kept.clear();
            filter.Keep(batch.data(), batch.size(), kept);
            for (const std::uint32_t seed : kept) follow(seed, filter.Exact());
            batch.clear();
        };
        ForEachSeed(firstMs, lastMs, [&](std::uint32_t seed) {
            batch.push_back(seed);
            if (batch.size() == FILTER_BATCH) flush();
        });
        flush();
    }
    KeepOnePerDeck(found, digests);
}

}  // namespace solitario::pista
