// The key-card filter eight seeds at a time in the processor's AVX2 registers: the first key card
// of each seed found from the generator's states alone, then the seeds that turn it up at the
// same draw dealt on together. It keeps exactly the seeds Keeps keeps.
#include "pista/key_card_filter.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/shuffle_generator.h"

namespace solitario::pista {

namespace {

// Set by the benchmarks and tests to measure and check the narrow path on any processor.
std::atomic<bool> narrowOnly{false};

}  // namespace

void KeyCardFilter::DealNarrowOnly(bool on) { narrowOnly = on; }

#ifdef SOLITARIO_GENERATOR_LANES

bool KeyCardFilter::Wide()
{
    static const bool available = wide::Available() && __builtin_cpu_supports("popcnt") != 0;
    return available && !narrowOnly;
}

namespace {

constexpr int LANES = wide::LANES;
constexpr int WORD = 32;
// Draws dealt to every seed in play before those decided are taken out and the rest packed
// together: a seed decided early in a round idles until its end.
constexpr int ROUND_DRAWS = 16;
static_assert(KeyCardFilter::MOST_DRAWS % ROUND_DRAWS == 0);
// Seeds dealt side by side, in rounds, until each is decided.
constexpr std::size_t BATCH = 1024;
// No key card within the most draws.
constexpr std::uint8_t NO_KEY = 0xFF;
static_assert(KeyCardFilter::MOST_DRAWS < NO_KEY);

// A first key card's effect (KeyCardFilter::FirstKey) in every lane; `card` less one.
struct WideKey {
    __m256i card, lo, hi, settles, adds, grows, cap;
};

// What the wide loops need of the filter, with the sets of cards held as card c at bit c - 1.
struct WideFilter {
    std::array<WideKey, KeyCardFilter::MOST_KEYS> keys;
    int keyCount = 0;
    __m256i keysLow, keysHigh;  // cards 1..32, and 33..48
    std::uint64_t counted = 0;
    std::uint64_t uncounted = 0;
    std::int32_t mostBeforeFirstKey = 0;
    // The states that draw each key card, low..low + span: testing a state against them finds a
    // key card without the card itself; `ends` all ones for a key card whose first turning up
    // ends the deal.
    struct KeyStates {
        __m256i low, span, ends;
        __m256i least;  // the fewest cards in play before it that the walk lets on
    };
    std::array<KeyStates, KeyCardFilter::MOST_KEYS> keyStates;
    // The second key card's ranges by the two keys' places, and each card's place (by card; 0 for
    // a card that is no key).
    std::array<std::array<KeyCardFilter::Range, KeyCardFilter::MOST_KEYS>, KeyCardFilter::MOST_KEYS> secondKeys;
    std::array<std::uint8_t, DECK_SIZE + 1> keyOfCard{};
};

// Each lane's card as a set of one: a shift by 32 or more leaves nothing, so each word gets its
// bit or none.
struct WideBits {
    __m256i low, high;
};
__attribute__((target("avx2"))) inline WideBits BitsOf(__m256i cardLessOne)
{
    const __m256i one = _mm256_set1_epi32(1);
    return {_mm256_sllv_epi32(one, cardLessOne),
            _mm256_sllv_epi32(one, _mm256_sub_epi32(cardLessOne, _mm256_set1_epi32(WORD)))};
}

// The first key card's effect by each lane's card, without a branch: a lane whose card is no
// key card gets the first key's values, which the caller leaves unused.
__attribute__((target("avx2"))) inline WideKey LookUp(const WideFilter& filter, __m256i card)
{
    WideKey key = filter.keys[0];
    for (int k = 1; k < filter.keyCount; ++k) {
        const WideKey& other = filter.keys[static_cast<std::size_t>(k)];
        const __m256i is = _mm256_cmpeq_epi32(card, other.card);
        key.lo = _mm256_blendv_epi8(key.lo, other.lo, is);
        key.hi = _mm256_blendv_epi8(key.hi, other.hi, is);
        key.settles = _mm256_blendv_epi8(key.settles, other.settles, is);
        key.adds = _mm256_blendv_epi8(key.adds, other.adds, is);
        key.grows = _mm256_blendv_epi8(key.grows, other.grows, is);
        key.cap = _mm256_blendv_epi8(key.cap, other.cap, is);
    }
    return key;
}

// Unaligned loads and stores even of fields kept at 32 bytes: Windows keeps a thread's stack at
// 16 only, GCC does not always realign it there, and the aligned forms fault where a field lands
// off 32. On data that is aligned they cost the same.
template <typename Field>
__attribute__((target("avx2"))) inline __m256i Load(const Field& field, std::size_t at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&field[at]));
}
template <typename Field>
__attribute__((target("avx2"))) inline void Store(Field& field, std::size_t at, __m256i value)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&field[at]), value);
}

// The state of eight lanes in the key-card loop.
struct Deal {
    __m256i state, seenLow, seenHigh, inPlay, most, after, live, kept;
    // At the second key card: its card less one and the count before it.
    __m256i secondCard, secondCount;
};

// The next card of every lane: whether the lane meets it for the first time, and whether it is
// no key card. The lane has seen it afterwards.
struct WideCard {
    __m256i card, isNew, notKey;
};
__attribute__((target("avx2"))) inline WideCard NextCard(const WideFilter& filter, Deal& deal)
{
    deal.state = wide::Step(deal.state);
    const __m256i card = wide::DeckIndexLessOne(deal.state);
    const WideBits bits = BitsOf(card);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i isNew = _mm256_cmpeq_epi32(
        _mm256_or_si256(_mm256_and_si256(bits.low, deal.seenLow), _mm256_and_si256(bits.high, deal.seenHigh)),
        zero);
    const __m256i notKey = _mm256_cmpeq_epi32(
        _mm256_or_si256(_mm256_and_si256(bits.low, filter.keysLow),
                        _mm256_and_si256(bits.high, filter.keysHigh)),
        zero);
    deal.seenLow = _mm256_or_si256(deal.seenLow, bits.low);
    deal.seenHigh = _mm256_or_si256(deal.seenHigh, bits.high);
    return {card, isNew, notKey};
}

// One draw of the key-card loop in every lane, as Keeps makes it.
__attribute__((target("avx2"))) inline void Draw(const WideFilter& filter, Deal& deal)
{
    const auto [card, isNew, notKey] = NextCard(filter, deal);
    // A new card in play counts: minus all ones is plus one.
    deal.inPlay = _mm256_sub_epi32(deal.inPlay, _mm256_and_si256(isNew, notKey));
    const __m256i event = _mm256_and_si256(_mm256_andnot_si256(notKey, isNew), deal.live);
    const __m256i first = _mm256_andnot_si256(deal.after, event);
    const WideKey key = LookUp(filter, card);
    const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(key.lo, deal.inPlay),
                                            _mm256_cmpgt_epi32(deal.inPlay, key.hi));
    const __m256i keepNow =
        _mm256_or_si256(_mm256_and_si256(event, deal.after),
                        _mm256_and_si256(_mm256_andnot_si256(outside, first), key.settles));
    const __m256i nextMost = _mm256_min_epi32(_mm256_add_epi32(deal.inPlay, key.grows), key.cap);
    deal.most = _mm256_blendv_epi8(deal.most, nextMost, first);
    deal.inPlay = _mm256_add_epi32(deal.inPlay, _mm256_and_si256(first, key.adds));
    deal.after = _mm256_or_si256(deal.after, first);
    const __m256i reject =
        _mm256_andnot_si256(keepNow, _mm256_or_si256(_mm256_and_si256(first, outside),
                                                     _mm256_cmpgt_epi32(deal.inPlay, deal.most)));
    deal.kept = _mm256_or_si256(deal.kept, keepNow);
    deal.live = _mm256_andnot_si256(_mm256_or_si256(keepNow, reject), deal.live);
}

// Draw for lanes past their first key card: the next new key card keeps the seed.
__attribute__((target("avx2"))) inline void DrawAfterFirstKey(const WideFilter& filter, Deal& deal)
{
    const auto [card, isNew, notKey] = NextCard(filter, deal);
    // The count before a key card is the one its check reads: taken before this draw counts.
    const __m256i before = deal.inPlay;
    deal.inPlay = _mm256_sub_epi32(deal.inPlay, _mm256_and_si256(isNew, notKey));
    const __m256i keepNow = _mm256_and_si256(_mm256_andnot_si256(notKey, isNew), deal.live);
    deal.secondCard = _mm256_blendv_epi8(deal.secondCard, card, keepNow);
    deal.secondCount = _mm256_blendv_epi8(deal.secondCount, before, keepNow);
    const __m256i reject = _mm256_andnot_si256(keepNow, _mm256_cmpgt_epi32(deal.inPlay, deal.most));
    deal.kept = _mm256_or_si256(deal.kept, keepNow);
    deal.live = _mm256_andnot_si256(_mm256_or_si256(keepNow, reject), deal.live);
}

// All ones in the lanes whose state draws the key card: low <= state <= low + span, unsigned,
// that is, the distance from low is its own least with span.
__attribute__((target("avx2"))) inline __m256i Draws(const WideFilter::KeyStates& key, __m256i state)
{
    const __m256i from = _mm256_sub_epi32(state, key.low);
    return _mm256_cmpeq_epi32(_mm256_min_epu32(from, key.span), from);
}

// For each set of eight lanes (a mask), the lanes in it packed to the front: the order in which
// a permutation takes them.
struct PackOrder {
    alignas(32) std::array<std::array<std::int32_t, LANES>, 1 << LANES> lanes{};
};

const PackOrder& Packing()
{
    static const PackOrder order = [] {
        PackOrder made;
        for (std::size_t mask = 0; mask < made.lanes.size(); ++mask) {
            std::size_t to = 0;
            for (std::int32_t lane = 0; lane < LANES; ++lane) {
                if ((mask >> lane & 1) != 0) made.lanes[mask][to++] = lane;
            }
        }
        return made;
    }();
    return order;
}

// What a seed looking for its first key card carries from round to round.
struct Lanes {
    alignas(32) std::array<std::uint32_t, BATCH + LANES> state;
    alignas(32) std::array<std::int32_t, BATCH + LANES> dealt;
    alignas(32) std::array<std::int32_t, BATCH + LANES> index;  // the seed's place in the batch
    // Where the count can end a deal before its first key card: the cards seen and the count.
    alignas(32) std::array<std::uint32_t, BATCH + LANES> seenLow;
    alignas(32) std::array<std::uint32_t, BATCH + LANES> seenHigh;
    alignas(32) std::array<std::int32_t, BATCH + LANES> inPlay;
};

// The draw of each seed's first key card, found by the states alone; with COUNTS, the new cards
// in play are counted on the way, for a pattern whose limit on them may be reached before the
// first key card. ENDS where the deal ends there: at a count past the limit, at a key card the
// walk stops whatever the count, or at one it lets on only after more cards in play than there
// were draws before it. NO_KEY for none within the most draws. firstDraw[size] is written over
// at will. Eight seeds at a time, in rounds; the seeds decided in a round are taken out and the
// rest packed together.
constexpr std::uint8_t ENDS = NO_KEY - 1;
static_assert(KeyCardFilter::MOST_DRAWS < ENDS);
template <bool COUNTS>
__attribute__((target("avx2,popcnt"))) void FindFirstKeys(const WideFilter& filter,
                                                          const std::uint32_t* seeds, std::size_t size,
                                                          Lanes& lanes, std::uint8_t* firstDraw)
{
    const __m256i most = _mm256_set1_epi32(filter.mostBeforeFirstKey);
    const PackOrder& packing = Packing();
    const __m256i laneNumber = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    std::size_t open = size;
    for (std::size_t i = 0; i < size; ++i) {
        lanes.state[i] = seeds[i];
        lanes.dealt[i] = 0;
        lanes.index[i] = static_cast<std::int32_t>(i);
        if (COUNTS) {
            lanes.seenLow[i] = static_cast<std::uint32_t>(filter.uncounted);
            lanes.seenHigh[i] = static_cast<std::uint32_t>(filter.uncounted >> WORD);
            lanes.inPlay[i] = 0;
        }
    }
    for (int draws = 0; open > 0 && draws < KeyCardFilter::MOST_DRAWS; draws += ROUND_DRAWS) {
        std::size_t to = 0;
        for (std::size_t v = 0; v < open; v += LANES) {
            __m256i state = Load(lanes.state, v);
            __m256i dealt = Load(lanes.dealt, v);
            const __m256i index = Load(lanes.index, v);
            __m256i seenLow = COUNTS ? Load(lanes.seenLow, v) : _mm256_setzero_si256();
            __m256i seenHigh = COUNTS ? Load(lanes.seenHigh, v) : _mm256_setzero_si256();
            __m256i inPlay = COUNTS ? Load(lanes.inPlay, v) : _mm256_setzero_si256();
            // The last vector's spare lanes stand idle.
            const __m256i inUse = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(open - v)), laneNumber);
            __m256i live = inUse;
            __m256i ends = _mm256_setzero_si256();
            // A decided lane's state at the draw that decided it (taken aside: the generator's
            // steps wait on nothing else).
            __m256i decided = state;
            for (int d = 0; d < ROUND_DRAWS && !_mm256_testz_si256(live, live); ++d) {
                state = wide::Step(state);
                __m256i any = _mm256_setzero_si256();
                for (int k = 0; k < filter.keyCount; ++k) {
                    any = _mm256_or_si256(any, Draws(filter.keyStates[static_cast<std::size_t>(k)], state));
                }
                dealt = _mm256_sub_epi32(dealt, live);
                if (COUNTS) {
                    // A new card in play that is no key card counts (minus all ones is plus
                    // one), and a count past the limit ends the deal.
                    const WideBits bits = BitsOf(wide::DeckIndexLessOne(state));
                    const __m256i isNew = _mm256_cmpeq_epi32(
                        _mm256_or_si256(_mm256_and_si256(bits.low, seenLow), _mm256_and_si256(bits.high, seenHigh)),
                        _mm256_setzero_si256());
                    seenLow = _mm256_or_si256(seenLow, bits.low);
                    seenHigh = _mm256_or_si256(seenHigh, bits.high);
                    inPlay = _mm256_sub_epi32(inPlay, _mm256_andnot_si256(any, isNew));
                    const __m256i past = _mm256_cmpgt_epi32(inPlay, most);
                    ends = _mm256_or_si256(ends, _mm256_and_si256(past, live));
                    any = _mm256_or_si256(any, past);
                }
                decided = _mm256_blendv_epi8(decided, state, _mm256_and_si256(any, live));
                live = _mm256_andnot_si256(any, live);
            }
            // The first key card, where a lane has turned one up, ends the deal when the walk
            // stops it whatever the count, or when it needs more cards in play before it than
            // draws were made (each draw adds one at most).
            const __m256i before = _mm256_sub_epi32(dealt, _mm256_set1_epi32(1));
            for (int k = 0; k < filter.keyCount; ++k) {
                const auto& key = filter.keyStates[static_cast<std::size_t>(k)];
                const __m256i stops = _mm256_or_si256(key.ends, _mm256_cmpgt_epi32(key.least, before));
                ends = _mm256_or_si256(ends, _mm256_and_si256(Draws(key, decided), stops));
            }
            // Every lane's answer written as if it were decided, an open lane's to be written
            // again, a spare lane's to the slot past the batch: no branch on either.
            const __m256i answer = _mm256_blendv_epi8(before, _mm256_set1_epi32(ENDS), ends);
            const __m256i slot = _mm256_blendv_epi8(_mm256_set1_epi32(static_cast<std::int32_t>(size)), index, inUse);
            alignas(32) std::array<std::int32_t, LANES> answers;
            alignas(32) std::array<std::int32_t, LANES> slots;
            Store(answers, 0, answer);
            Store(slots, 0, slot);
            for (std::size_t lane = 0; lane < LANES; ++lane) {
                firstDraw[slots[lane]] = static_cast<std::uint8_t>(answers[lane]);
            }
            const auto liveMask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(live)));
            // The open lanes packed down: `to` never passes `v`, so nothing unread is written over.
            const __m256i order = Load(packing.lanes[liveMask], 0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.state[to]), _mm256_permutevar8x32_epi32(state, order));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.dealt[to]), _mm256_permutevar8x32_epi32(dealt, order));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.index[to]), _mm256_permutevar8x32_epi32(index, order));
            if (COUNTS) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.seenLow[to]), _mm256_permutevar8x32_epi32(seenLow, order));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.seenHigh[to]), _mm256_permutevar8x32_epi32(seenHigh, order));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.inPlay[to]), _mm256_permutevar8x32_epi32(inPlay, order));
            }
            to += static_cast<std::size_t>(__builtin_popcount(liveMask));
        }
        open = to;
    }
    for (std::size_t i = 0; i < open; ++i) firstDraw[lanes.index[i]] = NO_KEY;
}

// The key-card loop for eight seeds whose first key card turns up at the same draw: dealt to it
// with no test on the way, counted (the count then past its limit was past it at some draw
// before), and on from it as Keeps goes.
__attribute__((target("avx2,popcnt"))) void DealFromFirstKey(const WideFilter& filter,
                                                            const std::uint32_t* seeds, int firstDraw,
                                                            std::array<bool, LANES>& keptOut)
{
    Deal deal{};
    deal.state = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(seeds));
    deal.seenLow = _mm256_set1_epi32(static_cast<std::int32_t>(filter.uncounted & 0xFFFFFFFFu));
    deal.seenHigh = _mm256_set1_epi32(static_cast<std::int32_t>(filter.uncounted >> WORD));
    for (int d = 0; d < firstDraw; ++d) {
        deal.state = wide::Step(deal.state);
        const WideBits bits = BitsOf(wide::DeckIndexLessOne(deal.state));
        deal.seenLow = _mm256_or_si256(deal.seenLow, bits.low);
        deal.seenHigh = _mm256_or_si256(deal.seenHigh, bits.high);
    }
    alignas(32) std::array<std::uint32_t, LANES> low;
    alignas(32) std::array<std::uint32_t, LANES> high;
    alignas(32) std::array<std::int32_t, LANES> inPlay;
    Store(low, 0, deal.seenLow);
    Store(high, 0, deal.seenHigh);
    for (std::size_t i = 0; i < LANES; ++i) {
        const std::uint64_t seen = low[i] | std::uint64_t{high[i]} << WORD;
        inPlay[i] = __builtin_popcountll(seen & filter.counted);
    }
    deal.inPlay = Load(inPlay, 0);
    deal.most = _mm256_set1_epi32(filter.mostBeforeFirstKey);
    deal.after = _mm256_setzero_si256();
    // Counts only grow: past the limit now, past it at some draw before.
    deal.live = _mm256_xor_si256(_mm256_cmpgt_epi32(deal.inPlay, deal.most), _mm256_set1_epi32(-1));
    deal.kept = _mm256_setzero_si256();
    // The first key card, then on with it known: every card turns up in the end, so the loop
    // ends.
    Draw(filter, deal);
    const __m256i keptAtFirst = deal.kept;
    const __m256i firstCard = wide::DeckIndexLessOne(deal.state);
    while (!_mm256_testz_si256(deal.live, deal.live)) DrawAfterFirstKey(filter, deal);
    // The second key card's check, for the lanes kept at one.
    alignas(32) std::array<std::int32_t, LANES> kept;
    alignas(32) std::array<std::int32_t, LANES> atFirst;
    alignas(32) std::array<std::int32_t, LANES> first;
    alignas(32) std::array<std::int32_t, LANES> second;
    alignas(32) std::array<std::int32_t, LANES> count;
    Store(kept, 0, deal.kept);
    Store(atFirst, 0, keptAtFirst);
    Store(first, 0, firstCard);
    Store(second, 0, deal.secondCard);
    Store(count, 0, deal.secondCount);
    for (std::size_t i = 0; i < LANES; ++i) {
        keptOut[i] = kept[i] != 0;
        if (!keptOut[i] || atFirst[i] != 0) continue;
        // The lanes' cards are less one.
        const std::size_t firstKey = filter.keyOfCard[static_cast<std::size_t>(first[i] + 1)];
        const std::size_t secondKey = filter.keyOfCard[static_cast<std::size_t>(second[i] + 1)];
        keptOut[i] = filter.secondKeys[firstKey][secondKey].Holds(count[i]);
    }
}

}  // namespace

__attribute__((target("avx2"))) void KeyCardFilter::KeepWide(const std::uint32_t* seeds,
                                                             std::size_t count,
                                                             std::vector<std::uint32_t>& kept) const
{
    WideFilter filter;
    filter.keyCount = keyCount_;
    const std::uint64_t keys = keys_ >> 1;
    filter.keysLow = _mm256_set1_epi32(static_cast<std::int32_t>(keys & 0xFFFFFFFFu));
    filter.keysHigh = _mm256_set1_epi32(static_cast<std::int32_t>(keys >> WORD));
    filter.uncounted = uncounted_ >> 1;
    filter.counted = ~(uncounted_ | keys_) >> 1 & ((std::uint64_t{1} << DECK_SIZE) - 1);
    filter.mostBeforeFirstKey = mostBeforeFirstKey_;
    for (int k = 0; k < keyCount_; ++k) {
        const FirstKey& key = firstKeys_[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::size_t>(k);
        filter.keys[at] = {_mm256_set1_epi32(key.card - 1), _mm256_set1_epi32(key.lo),
                           _mm256_set1_epi32(key.hi),       _mm256_set1_epi32(key.settles ? -1 : 0),
                           _mm256_set1_epi32(key.adds),     _mm256_set1_epi32(key.grows),
                           _mm256_set1_epi32(key.cap)};
        const std::uint64_t low = FirstStateDrawing(key.card);
        const std::uint64_t end = FirstStateDrawing(key.card + 1);
        filter.keyStates[at].low = _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(low)));
        filter.keyStates[at].span = _mm256_set1_epi32(static_cast<std::int32_t>(static_cast<std::uint32_t>(end - 1 - low)));
        filter.keyStates[at].ends = _mm256_set1_epi32(key.lo > key.hi ? -1 : 0);
        filter.keyStates[at].least = _mm256_set1_epi32(key.lo);
    }
    filter.secondKeys = secondKeys_;
    filter.keyOfCard = keyOfCard_;
    // Before its first key card a deal counts no more cards than there are to count, or it may
    // reach its limit there: then the count is kept on the way.
    const bool countFree = mostBeforeFirstKey_ >= __builtin_popcountll(filter.counted);
    const auto lanes = std::make_unique<Lanes>();
    // The seeds whose first key card leaves them open go on eight at a time with the same draw
    // of it: enough of them at once that few groups are short.
    constexpr std::size_t SORTED = 16 * BATCH;
    const std::size_t most = std::min(SORTED, count);
    std::vector<std::uint8_t> firstDraw(most + 1);
    std::vector<std::uint16_t> byDraw(most);
    std::vector<std::uint8_t> keeps(most);
    for (std::size_t start = 0; start < count; start += SORTED) {
        const std::size_t size = std::min(SORTED, count - start);
        for (std::size_t part = 0; part < size; part += BATCH) {
            const std::size_t partSize = std::min(BATCH, size - part);
            if (countFree) {
                FindFirstKeys<false>(filter, seeds + start + part, partSize, *lanes, &firstDraw[part]);
            } else {
                FindFirstKeys<true>(filter, seeds + start + part, partSize, *lanes, &firstDraw[part]);
            }
        }
        // Sorted by draw (ENDS and NO_KEY after every draw, where nothing reads them).
        constexpr std::size_t VALUES = 1 << 8;
        std::array<std::size_t, VALUES + 1> drawStart{};
        for (std::size_t i = 0; i < size; ++i) {
            keeps[i] = 0;
            ++drawStart[firstDraw[i] + 1u];
        }
        for (std::size_t d = 1; d <= VALUES; ++d) drawStart[d] += drawStart[d - 1];
        std::array<std::size_t, VALUES + 1> fill = drawStart;
        for (std::size_t i = 0; i < size; ++i) byDraw[fill[firstDraw[i]]++] = static_cast<std::uint16_t>(i);
        for (int d = 0; d < MOST_DRAWS; ++d) {
            const std::size_t from = drawStart[static_cast<std::size_t>(d)];
            const std::size_t to = drawStart[static_cast<std::size_t>(d) + 1];
            for (std::size_t g = from; g < to; g += LANES) {
                // A short group padded with its draw's first seed, whose answer is read once.
                std::array<std::uint32_t, LANES> group;
                for (std::size_t l = 0; l < LANES; ++l) {
                    group[l] = seeds[start + byDraw[g + l < to ? g + l : from]];
                }
                std::array<bool, LANES> groupKeeps;
                DealFromFirstKey(filter, group.data(), d, groupKeeps);
                for (std::size_t l = 0; l < LANES && g + l < to; ++l) keeps[byDraw[g + l]] = groupKeeps[l] ? 1 : 0;
            }
        }
        // The few seeds with no key card within the most draws, one at a time as Keeps decides.
        for (std::size_t i = drawStart[NO_KEY]; i < drawStart[NO_KEY + 1u]; ++i) {
            keeps[byDraw[i]] = Keeps(seeds[start + byDraw[i]]) ? 1 : 0;
        }
        for (std::size_t i = 0; i < size; ++i) {
            if (keeps[i] != 0) kept.push_back(seeds[start + i]);
        }
    }
}

#else

bool KeyCardFilter::Wide() { return false; }

void KeyCardFilter::KeepWide(const std::uint32_t* seeds, std::size_t count,
                             std::vector<std::uint32_t>& kept) const
{
    KeepNarrow(seeds, count, kept);
}

#endif

}  // namespace solitario::pista
