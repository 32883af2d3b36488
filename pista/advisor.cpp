#include "pista/advisor.h"

#include "pista/day_seeds.h"

namespace solitario::pista {

std::vector<std::size_t> PlacesDecided(std::size_t count, std::size_t most)
{
    const std::size_t decided = count < most ? count : most;
    std::vector<std::size_t> places(decided);
    for (std::size_t i = 0; i < decided; ++i) {
        // Spread so that the last place is the list's last deal.
        places[i] = decided < 2 ? 0 : i * (count - 1) / (decided - 1);
    }
    return places;
}

WinningClicks Advisor::Decide(std::uint32_t seed, const DealRows& deal, const CompactState& moment)
{
    // What the decider learnt of a deal stays true of it: keep it while the deal is the same.
    if (deciderSeed_ != seed) {
        decider_.SetDeal(deal.stock);
        deciderSeed_ = seed;
    }
    return decider_.ClicksThatWin(moment);
}

Advice Advisor::See(const ScreenRecord& record, std::optional<int> hintMs)
{
    Advice advice;
    advice.reason = tracker_.See(record, hintMs);
    if (!advice.reason.empty()) {
        advice.verdict = Verdict::Rejected;
        return advice;
    }
    advice.fittingDeals = tracker_.Fitting();
    advice.narrowed = tracker_.Narrowed();
    advice.scope = tracker_.SearchScope();
    advice.hintMs = tracker_.Hint();
    if (tracker_.EndedWith() != Prompt::None) {
        advice.verdict = tracker_.EndedWith() == Prompt::Won ? Verdict::Won : Verdict::Lost;
        return advice;
    }
    if (!advice.narrowed) {
        // A fresh table or a pass's start: the waste is empty, and only the stock does anything.
        advice.next = Click::Stock;
        return advice;
    }
    const auto& candidates = tracker_.Candidates();
    const ScreenRecord& shown = tracker_.Records().back();
    if (candidates.size() == 1) {
        advice.seed = candidates.front().seed;
        if (namedFirstMs_ < 0 || advice.seed != namedSeed_) {
            namedSeed_ = advice.seed;
            namedFirstMs_ = EarliestMsDealing(advice.seed);
        }
        advice.firstMs = namedFirstMs_;
    }
    const long count = static_cast<long>(candidates.size());
    long stockWins = 0;
    long wasteWins = 0;
    for (const std::size_t place : PlacesDecided(candidates.size(), MAX_DEALS_DECIDED)) {
        if (stop_ && stop_->load(std::memory_order_relaxed)) break;
        const Candidate& candidate = candidates[place];
        const DealRows deal = DealRowsOfSeed(candidate.seed);
        for (const Unseen& unseen : candidate.unseens) {
            const CompactState moment = CompactStateOf(StateShowing(deal, shown, unseen));
            const WinningClicks wins = Decide(candidate.seed, deal, moment);
            ++advice.decided;
            advice.winnable += wins.Any() ? 1 : 0;
            stockWins += wins.stock ? 1 : 0;
            wasteWins += wins.waste ? 1 : 0;
            if (count == 1 && candidate.unseens.count == 1 && wins.Any() &&
                shortestWinBudget_ > 0) {
                const ShortestWin shortest =
                    shortest_.From(MakeCompactDeal(deal.stock), moment, shortestWinBudget_);
                if (shortest.outcome == ShortestOutcome::Found) {
                    advice.shortestClicks = shortest.clicks;
                    advice.next = shortest.first;
                }
            }
        }
    }
    // A verdict speaks for every deal that fits: a sample of them says how likely, not whether.
    const bool everyDeal = count <= MAX_DEALS_DECIDED && tracker_.Fitting() == count;
    if (advice.winnable == 0) {
        if (everyDeal) {
            advice.verdict = Verdict::Unwinnable;
            return advice;
        }
        // None of the sample can be won, but the deal may be another: turn on and look again.
        advice.next = Click::Stock;
        advice.verdict = Verdict::Uncertain;
        return advice;
    }
    if (!advice.next) {
        // The click that keeps the most winnable; on a tie, the play, which moves the game on.
        advice.next = wasteWins >= stockWins ? Click::Waste : Click::Stock;
    }
    advice.winWithNext = *advice.next == Click::Waste ? wasteWins : stockWins;
    advice.verdict =
        everyDeal && advice.winWithNext == advice.decided ? Verdict::Winnable : Verdict::Uncertain;
    return advice;
}

std::optional<Advice> Advisor::SeeNextClick(const ScreenRecord& record)
{
    if (!tracker_.FollowsByOneClick(record)) return std::nullopt;
    return See(record, tracker_.Hint());
}

}  // namespace solitario::pista
