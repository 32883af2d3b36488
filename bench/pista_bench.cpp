// The companion measured: the games a player wins who clicks only what it says, how long it takes
// to find the deal, and how long its advice takes after a click. The usage text says what each
// part prints.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "analysis/census_work.h"
#include "analysis/command_line.h"
#include "analysis/day_deals.h"
#include "pista/advisor.h"
#include "pista/day_seeds.h"
#include "pista/deal_search.h"
#include "pista/key_card_filter.h"
#include "pista/moment_decider.h"
#include "pista/state_rebuild.h"
#include "solver/decider.h"

using namespace solitario;
using namespace solitario::pista;

namespace {

// Upper bound accepted for --threads.
constexpr int MOST_THREADS = 64;
constexpr long DEFAULT_WIN_DEALS = 10000;
constexpr long DEFAULT_SEARCH_DEALS = 200;
constexpr long DEFAULT_MIDDLE_DEALS = 20;
constexpr long DEFAULT_ADVICE_DEALS = 100;
// Base of every sample: each part adds its own offset from 1 to 4 to it.
constexpr std::uint64_t DEFAULT_SEED = 20250101;
// The click of a mid-game record: the games are played on by always-play up to it.
constexpr int MIDDLE_CLICK = 80;
// More clicks than any game takes: advice that changed nothing would run into it.
constexpr int CLICK_LIMIT = 5000;
constexpr double PERCENT = 100.0;
// Converts the seconds that Timed reports to milliseconds.
constexpr double MS_PER_S = 1000.0;

// The text CommandLine shows for --help; it also documents every printed key.
const char USAGE[] = R"(usage: pista_bench [--win-deals N] [--no-hint-deals N] [--search-deals N]
                   [--middle-deals N] [--advice-deals N] [--seen-within-ms MS] [--threads N]
                   [--narrow] [--seed S]
       pista_bench --help

Every part runs on its own uniform sample of the day's distinct deals, drawn from --seed. A count
of 0 leaves that part out. Prints "key value" lines:

  --win-deals N (10000)     a player starts the game and the companion together and clicks only
                            what it says; the companion sees the record after each click and the
                            hint it gives a fresh table it saw appear: the deal made 0 to
                            --seen-within-ms (the companion's own, 3000) before it, drawn evenly.
                            wins_hint, beside perfect (the deciding solver on the same deals);
                            lost_winnable, the winnable deals lost, split by whether the click
                            that lost them was advised with the deal found (lost_identified: a
                            fault) or while several deals fit, and then whether some click would
                            have kept every fitting deal winnable (lost_avoidable: a fault of the
                            choice) or not (lost_unavoidable: the deals that fit wanted different
                            clicks); the clicks until the deal was found.
  --no-hint-deals N (10000) the same without a hint: wins_no_hint and its split.
  --search-deals N (200)    the records of a game's first click (and of its first two), searched
                            through the whole day and through the stretch of a hint around the
                            deal: processor milliseconds per search, median and largest.
  --middle-deals N (20)     the same for one record of a game's middle, seen alone: the first
                            after click 80 of always-play with a card turned in its pass; and
                            the whole day in the companion's parts side by side on this
                            machine's cores, in wall-clock milliseconds (middle_day_parts_ms).
  --narrow                  the key-card filter deals one seed at a time, as on a processor
                            without AVX2.
  --advice-deals N (100)    games followed with the advice after every click once the deal is
                            found, with the shortest-win search in its budget: processor
                            milliseconds per advice, median, 99th percentile and largest.
  --threads N (1)           threads for the two win parts (the timed parts run on one).

The win parts advise without the shortest-win search: it changes which winning click is
advised, never whether one is.
Malformed arguments: one line on standard error, exit code 2.
)";

// Filled by main from the command line; the defaults match the usage text.
struct Options {
    long winDeals = DEFAULT_WIN_DEALS;
    long noHintDeals = DEFAULT_WIN_DEALS;
    long searchDeals = DEFAULT_SEARCH_DEALS;
    long middleDeals = DEFAULT_MIDDLE_DEALS;
    long adviceDeals = DEFAULT_ADVICE_DEALS;
    // The hint window defaults to the companion's own, DEAL_SEEN_WITHIN_MS.
    long seenWithinMs = DEAL_SEEN_WITHIN_MS;
    bool narrow = false;
    // Sets the thread count for the two win parts and for drawing the samples; the timed parts
    // ignore it.
    int threads = 1;
    std::uint64_t seed = DEFAULT_SEED;
};

// Processor milliseconds of a phase; the timed parts run on one thread.
double CpuMs(const std::function<void()>& phase) { return Timed(phase).cpuSeconds * MS_PER_S; }

// Takes a copy, sorts it and picks index floor(q * (n - 1)): with 5 values q = 0.5 gives the
// middle one (index 2); with 100 values q = 0.99 gives index 98; q = 1.0 gives the largest. An
// empty list gives 0.
double Quantile(std::vector<double> values, double q)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// A fresh game dealt from the stock of the seed's deal.
GameState GameOfSeed(std::uint32_t seed)
{
    GameState state;
    NewGameWithStock(state, DealRowsOfSeed(seed).stock);
    return state;
}

// At most one of the three lost flags is set, for the first click after which a winnable deal
// could no longer be won.
struct GameResult {
    bool perfect = false;  // the deciding solver wins the deal
    bool won = false;
    bool lostIdentified = false;
    bool lostAvoidable = false;
    bool lostUnavoidable = false;
    int clicksToFind = -1;  // clicks until a single deal fits (-1: never)
};

// Whether one click keeps every deal that fits the records winnable (those that can be won at
// all): the advice had a choice that could not lose the game.
bool SomeClickKeepsEveryDeal(const std::vector<ScreenRecord>& records, std::optional<int> hint,
                             MomentDecider& moments)
{
    // Replays every record in order, so the tracker's candidates are the deals that fit them all.
    Advisor advisor(0);
    for (const ScreenRecord& record : records) advisor.See(record, hint);
    // Both choices start true and each winnable variant clears the one that does not win it; if no
    // variant is winnable at all, both stay true.
    bool stockKeeps = true;
    bool wasteKeeps = true;
    for (const Candidate& candidate : advisor.Tracker().Candidates()) {
        const DealRows deal = DealRowsOfSeed(candidate.seed);
        moments.SetDeal(deal.stock);
        // Each candidate deal has its unseen variants; each one is rebuilt as the table of the
        // last record.
        for (const Unseen& unseen : candidate.unseens) {
            const WinningClicks wins =
                moments.ClicksThatWin(CompactStateOf(StateShowing(deal, records.back(), unseen)));
            // A variant no click can win cannot be lost by the choice, so it does not constrain
            // it.
            if (!wins.Any()) continue;
            stockKeeps = stockKeeps && wins.stock;
            wasteKeeps = wasteKeeps && wins.waste;
        }
    }
    return stockKeeps || wasteKeeps;
}

// One game: the player clicks only what the companion says, from the fresh table.
GameResult PlayAdvised(std::uint32_t seed, std::optional<int> hint, Decider& decider,
                       MomentDecider& moments)
{
    GameResult result;
    const StockTable stock = DealRowsOfSeed(seed).stock;
    // The deciding solver's verdict on the full deal, the bound a perfect player reaches.
    result.perfect = decider.Winnable(stock);
    GameState state = GameOfSeed(seed);
    Advisor advisor(0);
    NullView view;
    // before and guessed get one entry per click applied; records holds one more, since records[i]
    // is the record the advice for click i was given on.
    std::vector<GameState> before;       // the state before each click
    std::vector<ScreenRecord> records;   // the records seen up to each click
    std::vector<bool> guessed;           // whether each click was advised with several states weighed
    records.push_back(RecordOf(state));
    Advice advice = advisor.See(records.back(), hint);
    // click counts the clicks applied so far.
    for (int click = 0;; ++click) {
        // Found at this click's advice, even where it is the last one (the game cannot be won).
        if (advice.narrowed && advice.fittingDeals == 1 && result.clicksToFind < 0) {
            result.clicksToFind = click;
        }
        // Stops when the companion has no click to advise or the game runs past CLICK_LIMIT.
        if (click >= CLICK_LIMIT || !advice.next) break;
        before.push_back(state);
        // Advice that weighed more than one state was given before the deal was pinned down.
        guessed.push_back(advice.decided > 1);
        ApplyClick(state, view, *advice.next);
        records.push_back(RecordOf(state));
        advice = advisor.See(records.back(), hint);
    }
    // Won only with every card gone.
    result.won = state.cardsLeft == 0;
    // Only winnable deals that were lost are traced back to the click that lost them.
    if (result.perfect && !result.won) {
        // The click after which the game could no longer be won, and what was known then.
        moments.SetDeal(stock);
        // Scans the clicks in order; the first after which the game was lost is the one blamed.
        for (std::size_t i = 0; i < before.size(); ++i) {
            // The state after click i is the state before click i + 1, or the final state for the
            // last click.
            const GameState& after = i + 1 < before.size() ? before[i + 1] : state;
            // Lost when the table shows it, or when the deciding solver finds no win from there.
            const bool lostNow = RecordOf(after).prompt == Prompt::Lost ||
                                 !moments.Winnable(CompactStateOf(after));
            if (!lostNow) continue;
            // A click advised with one state weighed lost a game the companion already knew.
            if (!guessed[i]) {
                result.lostIdentified = true;
            } else {
                // records[0] to records[i]: exactly what the companion had seen when it advised
                // click i.
                const std::vector<ScreenRecord> seen(records.begin(), records.begin() + static_cast<long>(i) + 1);
                (SomeClickKeepsEveryDeal(seen, hint, moments) ? result.lostAvoidable : result.lostUnavoidable) = true;
            }
            // Only the first losing click is classified.
            break;
        }
    }
    return result;
}

void RunWins(const char* key, const std::vector<std::uint32_t>& seeds, bool hinted,
             const Options& options)
{
    // One slot per deal, written by whichever thread plays it, so threads never share a result.
    std::vector<GameResult> results(seeds.size());
    // One Decider and one MomentDecider per thread, picked by the thread's number, so none is
    // shared.
    std::vector<Decider> deciders(static_cast<std::size_t>(options.threads));
    std::vector<MomentDecider> moments(static_cast<std::size_t>(options.threads));
    const Timing timing = Timed([&] {
        RunOnThreads(options.threads, static_cast<long>(seeds.size()), "pista_bench: playing",
                     [&](int thread, long item) {
                         const auto i = static_cast<std::size_t>(item);
                         std::optional<int> hint;
                         if (hinted) {
                             // The lag drawn from the deal's own seed: the same whatever the
                             // threads.
                             std::mt19937 lag(seeds[i]);
                             // The lag is uniform over 0 to seenWithinMs milliseconds, both ends
                             // included.
                             const long after = std::uniform_int_distribution<long>(0, options.seenWithinMs)(lag);
                             // Wraps past midnight: a deal made 100 ms before the end of the day
                             // with a lag of 300 gives a hint 200 ms into the day.
                             hint = static_cast<int>((FirstMsOfSeed(seeds[i]) + after) % MS_PER_DAY);
                         }
                         const auto t = static_cast<std::size_t>(thread);
                         results[i] = PlayAdvised(seeds[i], hint, deciders[t], moments[t]);
                     });
    });
    // The flags are bools, so adding them counts the games with each flag set.
    long won = 0, perfect = 0, avoidable = 0, unavoidable = 0, identified = 0, found = 0;
    std::vector<double> toFind;
    for (const GameResult& r : results) {
        won += r.won;
        perfect += r.perfect;
        avoidable += r.lostAvoidable;
        unavoidable += r.lostUnavoidable;
        identified += r.lostIdentified;
        // Only games whose deal was found add to the clicks median and largest.
        if (r.clicksToFind >= 0) {
            ++found;
            toFind.push_back(r.clicksToFind);
        }
    }
    const long deals = static_cast<long>(seeds.size());
    std::printf("%s %ld of %ld (%.2f %%)\n", key, won, deals, Percent(won, deals));
    std::printf("%s_perfect %ld (%.2f %%)\n", key, perfect, Percent(perfect, deals));
    // Winnable deals minus deals won.
    std::printf("%s_lost_winnable %ld\n", key, perfect - won);
    std::printf("%s_lost_avoidable %ld\n", key, avoidable);
    std::printf("%s_lost_unavoidable %ld\n", key, unavoidable);
    std::printf("%s_lost_identified %ld\n", key, identified);
    std::printf("%s_found %ld clicks_median %.0f clicks_largest %.0f\n", key, found,
                Quantile(toFind, 0.5), Quantile(toFind, 1.0));
    std::printf("%s_seconds %.1f cpu_seconds %.1f threads %d\n", key, timing.seconds,
                timing.cpuSeconds, options.threads);
}

// Processor milliseconds of one search of the records through the stretch of the day.
double TimedSearch(int firstMs, int lastMs, const std::vector<ScreenRecord>& records,
                   std::uint32_t seed, long& fitting)
{
    std::vector<Candidate> found;
    long unkept = 0;
    // SearchDeals fills found and counts in unkept the fitting deals it did not keep.
    const double ms = CpuMs([&] { SearchDeals(firstMs, lastMs, records, PatternOf(records), found, unkept); });
    // Every fitting deal, kept or not.
    fitting = static_cast<long>(found.size()) + unkept;
    // Past MAX_DEALS_KEPT the list is a sample, which need not hold the deal.
    const bool present = unkept > 0 || std::any_of(found.begin(), found.end(),
                                                   [&](const Candidate& c) { return SameDeck(c.seed, seed); });
    // Printed as a line among the results, so a search that misses the deal shows in the output.
    if (!present) std::printf("error the deal of seed %u was not found\n", seed);
    return ms;
}

// Wall-clock milliseconds of the whole day searched in the companion's parts side by side.
double WallDayInParts(const std::vector<ScreenRecord>& records)
{
    std::vector<Candidate> found;
    long unkept = 0;
    // Wall-clock time, since the parts run side by side and processor time would add up across
    // cores.
    return Timed([&] {
               SearchDealsInParts(0, MS_PER_DAY - 1, records, PatternOf(records), found, unkept, DAY_SEARCH_PARTS);
           }).seconds *
           MS_PER_S;
}

void ReportSearches(const char* key, const std::vector<std::vector<ScreenRecord>>& games,
                    const std::vector<std::uint32_t>& seeds, bool inParts, long seenWithinMs)
{
    // day and nearHint hold times, dayFits and nearFits the fitting counts of the same searches,
    // and parts the times of the whole day searched in parts.
    std::vector<double> day, nearHint, dayFits, nearFits, parts;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const int ms = FirstMsOfSeed(seeds[i]);
        long fitting = 0;
        // The whole day, from ms 0 to MS_PER_DAY - 1.
        day.push_back(TimedSearch(0, MS_PER_DAY - 1, games[i], seeds[i], fitting));
        dayFits.push_back(static_cast<double>(fitting));
        // The stretch of a hint seen half its length after the deal.
        const int first = std::max(0L, ms - seenWithinMs / 2);
        nearHint.push_back(TimedSearch(first, std::min(MS_PER_DAY - 1L, first + seenWithinMs), games[i],
                                       seeds[i], fitting));
        nearFits.push_back(static_cast<double>(fitting));
        // The parallel day search runs only for the middle records.
        if (inParts) parts.push_back(WallDayInParts(games[i]));
    }
    std::printf("%s_day_ms median %.1f largest %.1f fitting_median %.0f\n", key, Quantile(day, 0.5),
                Quantile(day, 1.0), Quantile(dayFits, 0.5));
    std::printf("%s_seen_stretch_ms median %.1f largest %.1f fitting_median %.0f\n", key,
                Quantile(nearHint, 0.5), Quantile(nearHint, 1.0), Quantile(nearFits, 0.5));
    if (inParts) {
        // hardware_concurrency is 0 when the standard library cannot tell the core count.
        std::printf("%s_day_parts_ms median %.1f largest %.1f parts %d cores %u\n", key, Quantile(parts, 0.5),
                    Quantile(parts, 1.0), DAY_SEARCH_PARTS, std::thread::hardware_concurrency());
    }
}

void RunSearches(const std::vector<std::uint32_t>& seeds, int clicks, const char* key, const Options& options)
{
    std::vector<std::vector<ScreenRecord>> games;
    NullView view;
    for (const std::uint32_t seed : seeds) {
        GameState state = GameOfSeed(seed);
        std::vector<ScreenRecord> records{RecordOf(state)};
        // Only stock clicks, so a game of clicks clicks gives clicks + 1 records, the fresh table
        // included.
        for (int click = 0; click < clicks; ++click) {
            ApplyClick(state, view, Click::Stock);
            records.push_back(RecordOf(state));
        }
        games.push_back(records);
    }
    // These records are searched on one thread only; the parts search is left to the middle
    // records.
    ReportSearches(key, games, seeds, false, options.seenWithinMs);
}

void RunMiddleSearches(const std::vector<std::uint32_t>& seeds, const Options& options)
{
    std::vector<std::vector<ScreenRecord>> games;
    std::vector<std::uint32_t> kept;
    NullView view;
    for (const std::uint32_t seed : seeds) {
        GameState state = GameOfSeed(seed);
        // On to the first record that narrows the deals, as the companion waits for one: the
        // start of a pass, with nothing of it turned, fits every deal.
        bool over = false;
        // Plays always-play to click MIDDLE_CLICK and then on until the pass has a card turned,
        // stopping early if the game ends.
        for (int click = 0; !over && (click < MIDDLE_CLICK || RecordOf(state).cardsTurned == 0);
             ++click) {
            over = ApplyClick(state, view, ChooseAutoClick(state)).over;
        }
        // A game already over gives no middle record and is dropped.
        if (over) continue;
        // One record alone, with no earlier records to narrow the search.
        games.push_back({RecordOf(state)});
        // kept stays parallel to games, so ReportSearches pairs each record with its own seed.
        kept.push_back(seed);
    }
    std::printf("middle_games %zu (of %zu: the others were over by click %d)\n", games.size(),
                seeds.size(), MIDDLE_CLICK);
    ReportSearches("middle", games, kept, true, options.seenWithinMs);
}

void RunAdvice(const std::vector<std::uint32_t>& seeds)
{
    std::vector<double> times;
    NullView view;
    // One companion for every game, as a player keeps it open from game to game: its tables are
    // made once.
    Advisor advisor;
    for (const std::uint32_t seed : seeds) {
        GameState state = GameOfSeed(seed);
        // The hint is fixed halfway through the companion's window, wrapped at the day's end.
        const int hint = (FirstMsOfSeed(seed) + DEAL_SEEN_WITHIN_MS / 2) % MS_PER_DAY;
        // The advice on the fresh table is not timed.
        Advice advice = advisor.See(RecordOf(state), hint);
        bool found = false;
        for (int click = 0; click < CLICK_LIMIT && advice.next; ++click) {
            ApplyClick(state, view, *advice.next);
            const ScreenRecord record = RecordOf(state);
            const double ms = CpuMs([&] { advice = advisor.See(record, hint); });
            // found still holds the previous advice's verdict, so a click counts only when the
            // deal was already found before it, and only when the table shows no prompt.
            if (found && record.prompt == Prompt::None) times.push_back(ms);
            found = advice.narrowed && advice.fittingDeals == 1;
        }
    }
    std::printf("advice_clicks %zu\n", times.size());
    std::printf("advice_ms median %.3f p99 %.3f largest %.3f\n", Quantile(times, 0.5),
                Quantile(times, 0.99), Quantile(times, 1.0));
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line("pista_bench", USAGE,
                     {{"--win-deals", true}, {"--no-hint-deals", true}, {"--search-deals", true},
                      {"--middle-deals", true}, {"--advice-deals", true}, {"--seen-within-ms", true},
                      {"--threads", true}, {"--narrow", false}, {"--seed", true}});
    Options options;
    // Each number is range-checked; the first failure ends the run with the exit code CommandLine
    // gives.
    if (!line.Parse(argc, argv) || !line.Number("--win-deals", 0, MAX_DEALS, options.winDeals) ||
        !line.Number("--no-hint-deals", 0, MAX_DEALS, options.noHintDeals) ||
        !line.Number("--search-deals", 0, MAX_DEALS, options.searchDeals) ||
        !line.Number("--middle-deals", 0, MAX_DEALS, options.middleDeals) ||
        !line.Number("--advice-deals", 0, MAX_DEALS, options.adviceDeals) ||
        !line.Number("--seen-within-ms", 0, MS_PER_HOUR, options.seenWithinMs) ||
        !line.Number("--threads", 1, MOST_THREADS, options.threads) ||
        !line.Number("--seed", 0, INT64_MAX, options.seed)) {
        return line.ExitCode();
    }
    // With every count 0 nothing would run, so that is refused.
    if (options.winDeals + options.noHintDeals + options.searchDeals + options.middleDeals +
            options.adviceDeals ==
        0) {
        return line.Refuse("every part has 0 deals: nothing to measure");
    }

    options.narrow = line.Has("--narrow");
    // Set before any search, so every part deals one seed at a time.
    if (options.narrow) KeyCardFilter::DealNarrowOnly(true);
    std::printf("sample_seed %llu\n", static_cast<unsigned long long>(options.seed));
    std::printf("wide_draws %d\n", KeyCardFilter::Wide() ? 1 : 0);
    // Each part its own sample, so that changing one count leaves the others' deals alone.
    const auto sample = [&](long count, std::uint64_t part) {
        return count > 0 ? SampleDealSeeds(count, options.seed + part, options.threads)
                         : std::vector<std::uint32_t>{};
    };
    // The timed parts run first, on one thread, before the threaded win parts.
    if (options.searchDeals > 0) {
        const auto seeds = sample(options.searchDeals, 1);
        RunSearches(seeds, 1, "first_click", options);
        RunSearches(seeds, 2, "second_click", options);
        // Flushed so each part's lines appear before the long win parts run.
        std::fflush(stdout);
    }
    if (options.middleDeals > 0) {
        RunMiddleSearches(sample(options.middleDeals, 2), options);
        std::fflush(stdout);
    }
    if (options.adviceDeals > 0) {
        RunAdvice(sample(options.adviceDeals, 3));
        std::fflush(stdout);
    }
    if (options.winDeals > 0) {
        // Printed only with the hint part, since only it uses the window.
        std::printf("seen_within_ms %ld\n", options.seenWithinMs);
        RunWins("wins_hint", sample(options.winDeals, 4), true, options);
        std::fflush(stdout);
    }
    // Uses the same part offset as the hint part, so equal counts give both the same arguments to
    // SampleDealSeeds.
    if (options.noHintDeals > 0) RunWins("wins_no_hint", sample(options.noHintDeals, 4), false, options);
    return 0;
}
