// Pista: what the companion says after each record it sees of the game's window. It finds the
// deal (deal_tracker.h), rebuilds the rules' state of it (state_rebuild.h) and decides it
// (moment_decider.h): whether the game can still be won, the next click of a win, and how many
// clicks the shortest win still needs when that search ends within its budget.
//
// While several deals fit, it decides up to MAX_DEALS_DECIDED of them (all, or an even sample
// spread over the whole list, which runs in the order of the time of day, or is itself an even
// sample of the deals past MAX_DEALS_KEPT) and advises the click that keeps
// every one of them that can be won winnable, or else the one that keeps the most. Several deals
// fit only over the first clicks of a game, and then mostly many (some 16,000 after the first
// click without a hint): a sample of a thousand puts each click's share within a few points, and
// a choice so close costs few games either way, while deciding all of them would hold the
// player up for a second at every such click.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pista/deal_tracker.h"
#include "pista/moment_decider.h"
#include "pista/screen_record.h"
#include "pista/shortest_win.h"
#include "solver/autoplay.h"

namespace solitario::pista {

constexpr long MAX_DEALS_DECIDED = 1000;

// The places in a list of `count` deals that are decided: all of them when they are at most
// `most`, else `most` places spread evenly from the first to the last.
std::vector<std::size_t> PlacesDecided(std::size_t count, std::size_t most);
// States the shortest-win search may take up after a click: about a millisecond of work.
constexpr long SHORTEST_WIN_BUDGET = 20000;

enum class Verdict : std::uint8_t {
    Rejected,    // no game of the day shows the record: `reason` says why; nothing else is set
    Won,         // the win prompt is up
    Lost,        // the loss prompt is up
    Winnable,    // `next` keeps the game winnable, whichever of the fitting deals it is
    Unwinnable,  // no fitting deal can be won any more
    Uncertain,   // some fitting deals can be won: `next` keeps all of those winnable, or most;
                 // or the deals decided are a sample of those that fit, and speak for no other
};

struct Advice {
    Verdict verdict = Verdict::Uncertain;
    std::string reason;
    std::optional<Click> next;  // absent when nothing wins, or a prompt is up

    long fittingDeals = 0;  // deals that show everything seen, within the scope searched
    bool narrowed = false;  // false: nothing seen yet narrows the deals (all of the scope fit)
    Scope scope = Scope::Day;
    std::optional<int> hintMs;  // when the game's fresh table was seen to appear, if it was

    // With a single deal fitting:
    std::uint32_t seed = 0;   // a seed that deals it
    int firstMs = -1;         // the first millisecond of the day that deals it (EarliestMsDealing)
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
    // A hint's stretch reaches seenWithinMs back from it (DealTracker).
    explicit Advisor(long shortestWinBudget = SHORTEST_WIN_BUDGET, int seenWithinMs = DEAL_SEEN_WITHIN_MS)
        : tracker_(MAX_DEALS_KEPT, seenWithinMs), shortestWinBudget_(shortestWinBudget)
    {
    }

    // The hint is the time of day the game of this record was first seen, when known.
    Advice See(const ScreenRecord& record, std::optional<int> hintMs = std::nullopt);
    // The advice on a record that one click on the game's only deal leads to, as See gives it;
    // nothing, and nothing changed, for any other record (DealTracker::FollowsByOneClick).
    std::optional<Advice> SeeNextClick(const ScreenRecord& record);
    const DealTracker& Tracker() const { return tracker_; }
    // Once `stop` is set (the program is ending), searches and decisions end at once, and the
    // advice is of no use.
    void StopWith(const std::atomic<bool>* stop)
    {
        stop_ = stop;
        tracker_.StopWith(stop);
    }

private:
    WinningClicks Decide(std::uint32_t seed, const DealRows& deal, const CompactState& moment);

    DealTracker tracker_;
    MomentDecider decider_;
    ShortestWinSearch shortest_;
    std::optional<std::uint32_t> deciderSeed_;
    const std::atomic<bool>* stop_ = nullptr;
    // The last deal named and its day's first millisecond: finding it takes a search of the day.
    std::uint32_t namedSeed_ = 0;
    int namedFirstMs_ = -1;
    long shortestWinBudget_;
};

}  // namespace solitario::pista
