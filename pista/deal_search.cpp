#include "pista/deal_search.h"

#include <algorithm>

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

void SearchDeals(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                 const DealPattern& pattern, std::vector<Candidate>& found)
{
    const std::size_t known = found.size();
    ForEachSeed(firstMs, lastMs, [&](std::uint32_t seed) {
        if (!FitsPattern(seed, pattern)) return;
        // Neighbouring stretches of the day share the seed at their border.
        const auto end = found.begin() + static_cast<std::ptrdiff_t>(known);
        if (std::any_of(found.begin(), end, [&](const Candidate& c) { return c.seed == seed; })) {
            return;
        }
        const Unseens unseens = FollowRecords(DealRowsOfSeed(seed), records);
        if (!unseens.Empty()) found.push_back({seed, unseens});
    });
}

}  // namespace solitario::pista
