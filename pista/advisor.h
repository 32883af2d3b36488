// Pista: what the companion says after each record it sees of the game's window. It finds the
// deal (deal_tracker.h), rebuilds the rules' state of it (state_rebuild.h) and decides it
// (moment_decider.h): whether the game can still be won, the next click of a win, and how many
// clicks the shortest win still needs when that search ends within its budget.
//
// While several deals fit, it decides up to MAX_DEALS_DECIDED of them (all, or an even sample
// of the list, which runs in the order of the time of day, or is itself an even sample of the
// deals past MAX_DEALS_KEPT) and advises the click that keeps
// every one of them that can be won winnable, or else the one that keeps the most. Several deals
// fit only over the first clicks of a game, and then mostly many (some 16,000 after the first
// click without a hint): a sample of a thousand puts each click's share within a few points, and
// a choice so close costs few games either way, while deciding all of them would hold the
// player up for a second at every such click.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/autoplay.h"
#include "pista/deal_tracker.h"
#include "pista/moment_decider.h"
#include "pista/screen_record.h"
#include "pista/shortest_win.h"

namespace solitario::pista {

constexpr long MAX_DEALS_DECIDED = 1000;
// States the shortest-win search may take up after a click: about a millisecond of work.
constexpr long SHORTEST_WIN_BUDGET = 20000;

enum class Verdict : std::uint8_t {
    Rejected,    // no game of the day shows the record: `reason` says why; nothing else is set
    Won,         // the win prompt is up
    Lost,        // the loss prompt is up
    Winnable,    // `next` keeps the game winnable, whichever of the fitting deals it is
    Unwinnable,  // no fitting deal can be won any more
    Uncertain,   // some fitting deals can be won: `next` keeps all of those winnable, or most
};

struct Advice {
    Verdict verdict = Verdict::Uncertain;
    std::string reason;
    std::optional<Click> next;  // absent when nothing wins, or a prompt is up

    long fittingDeals = 0;  // deals that show everything seen, within the scope searched
    bool narrowed = false;  // false: nothing seen yet narrows the deals (all of the scope fit)
    Scope scope = Scope::Day;

    // With a single deal fitting:
    std::uint32_t seed = 0;   // the earliest seed the search met that deals it
    int firstMs = -1;         // that seed's first millisecond (EarliestMsDealing: the day's)
    int shortestClicks = -1;  // every click of a shortest win from here, when found in budget

    // The states weighed: one per fitting deal (two where the screen leaves a state open),
    // MAX_DEALS_DECIDED at most.
    long decided = 0;
    long winnable = 0;     // of those, the ones that can still be won
    long winWithNext = 0;  // of those, the ones `next` keeps winnable
};

class Advisor {
public:
    // A budget of 0 leaves the shortest win out: the advice is then the deciding solver's alone.
    explicit Advisor(long shortestWinBudget = SHORTEST_WIN_BUDGET)
        : shortestWinBudget_(shortestWinBudget)
    {
    }

    // The hint is the time of day the game of this record was first seen, when known.
    Advice See(const ScreenRecord& record, std::optional<int> hintMs = std::nullopt);
    // The advice on a record that one click on the game's only deal leads to, as See gives it;
    // nothing, and nothing changed, for any other record (DealTracker::FollowsByOneClick).
    std::optional<Advice> SeeNextClick(const ScreenRecord& record);
    const DealTracker& Tracker() const { return tracker_; }

private:
    WinningClicks Decide(std::uint32_t seed, const DealRows& deal, const CompactState& moment);

    DealTracker tracker_;
    MomentDecider decider_;
    ShortestWinSearch shortest_;
    std::optional<std::uint32_t> deciderSeed_;
    long shortestWinBudget_;
};

}  // namespace solitario::pista
