#include "pista/deal_search.h"

#include <algorithm>
#include <random>
#include <thread>
#include <utility>

#include "pista/day_seeds.h"
#include "pista/key_card_filter.h"
#include "pista/twin_decks.h"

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

int EarliestMsDealing(std::uint32_t seed) { return FirstMsOfSeed(EarliestTwin(seed)); }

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
                 std::size_t keepAtMost, const std::atomic<bool>* stop)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    std::vector<std::uint64_t> digests;
    digests.reserve(found.size());
    for (const Candidate& known : found) digests.push_back(DeckDigest(DealRowsOfSeed(known.seed).stock));
    // A fixed sequence: the same records give the same sample.
    std::mt19937 sampling(static_cast<std::mt19937::result_type>(unkept));
    const auto follow = [&](std::uint32_t seed, bool fits) {
        if (!fits && (stopped() || !FitsPattern(seed, pattern))) return;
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
            if (!stopped()) filter.Keep(batch.data(), batch.size(), kept);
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

namespace {

// The first millisecond of the stretch's first seed at or past `seedsIn` seeds into it.
int MsAfterSeeds(int firstMs, int lastMs, long seedsIn)
{
    int low = firstMs;
    int high = lastMs + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (SeedsIn(firstMs, middle) <= seedsIn) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace

void SearchDealsInParts(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                        const DealPattern& pattern, std::vector<Candidate>& found, long& unkept,
                        int parts, std::size_t keepAtMost, const std::atomic<bool>* stop)
{
    if (parts < 2 || lastMs - firstMs < parts) {
        SearchDeals(firstMs, lastMs, records, pattern, found, unkept, keepAtMost, stop);
        return;
    }
    struct Part {
        int firstMs;
        int lastMs;
        std::vector<Candidate> found;
        long unkept = 0;
    };
    std::vector<Part> cut;
    const long seeds = SeedsIn(firstMs, lastMs);
    int from = firstMs;
    for (int i = 1; i <= parts && from <= lastMs; ++i) {
        // Neighbouring milliseconds may share a seed: a part ends where the next seed starts.
        const int to = i == parts ? lastMs : MsAfterSeeds(firstMs, lastMs, seeds * i / parts - 1) - 1;
        if (to < from) continue;
        cut.push_back({from, to, {}, 0});
        from = to + 1;
    }
    const auto search = [&](Part& part) {
        SearchDeals(part.firstMs, part.lastMs, records, pattern, part.found, part.unkept, keepAtMost, stop);
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Parts beyond the cores run on the threads there are, one after another.
    const std::size_t threads = std::min<std::size_t>(cut.size(), cores);
    for (std::size_t t = 1; t < threads; ++t) {
        helpers.emplace_back([&, t] {
            for (std::size_t i = t; i < cut.size(); i += threads) search(cut[i]);
        });
    }
    for (std::size_t i = 0; i < cut.size(); i += threads) search(cut[i]);
    for (std::thread& helper : helpers) helper.join();

    long total = static_cast<long>(found.size()) + unkept;
    std::size_t kept = found.size();
    for (const Part& part : cut) {
        total += static_cast<long>(part.found.size()) + part.unkept;
        kept += part.found.size();
    }
    std::vector<std::uint64_t> digests;
    if (kept <= keepAtMost && unkept == 0 &&
        std::all_of(cut.begin(), cut.end(), [](const Part& part) { return part.unkept == 0; })) {
        for (Part& part : cut) found.insert(found.end(), part.found.begin(), part.found.end());
    } else {
        // Each list a share of the sample in proportion to the deals that fit in it, its deals
        // taken evenly from it.
        std::vector<std::vector<Candidate>*> lists{&found};
        std::vector<long> fits{static_cast<long>(found.size()) + unkept};
        for (Part& part : cut) {
            lists.push_back(&part.found);
            fits.push_back(static_cast<long>(part.found.size()) + part.unkept);
        }
        std::vector<Candidate> sample;
        long fitsBefore = 0;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const auto shareEnd = static_cast<std::size_t>(
                static_cast<long double>(fitsBefore + fits[i]) * keepAtMost / total);
            const std::size_t share = std::min(lists[i]->size(), shareEnd - std::min(shareEnd, sample.size()));
            fitsBefore += fits[i];
            for (std::size_t j = 0; j < share; ++j) sample.push_back((*lists[i])[j * lists[i]->size() / share]);
        }
        found = std::move(sample);
    }
    unkept = total - static_cast<long>(found.size());
    digests.reserve(found.size());
    for (const Candidate& candidate : found) digests.push_back(DeckDigest(DealRowsOfSeed(candidate.seed).stock));
    // A deck dealt in two parts is kept once; past the sample it may be counted twice, as within
    // one part's sample.
    const std::size_t before = found.size();
    KeepOnePerDeck(found, digests);
    if (unkept == 0) return;
    unkept += static_cast<long>(before - found.size());
}

}  // namespace solitario::pista
