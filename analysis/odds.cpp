/*
 * Estimates win odds over a range of the day in two timed passes. First it counts the deals of
 * each chunk and draws a fixed-seed sample of deal ordinals. Always-play then runs on every deal,
 * recording the seed and hour of each sampled one, and those sampled deals are then solved with
 * perfect play. Each thread fills its own Census, chosen by the thread number RunOnThreads passes
 * in, so neither pass locks. The censuses are merged only after both passes have joined their
 * threads. The census pass fills `sampled`, so it must run before the solve.
 */
#include "analysis/odds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "analysis/census_work.h"
#include "analysis/day_deals.h"
#include "core/game.h"
#include "solver/compact_game.h"
#include "solver/solver.h"

namespace solitario {

namespace {

constexpr int ODDS_CHUNK_MS = 100000;  // a unit of work: a tenth of a million milliseconds
// Sized so that alwaysPasses and perfectPasses can be indexed by a pass count up to MAX_PASSES.
constexpr int MAX_PASSES = DECK_SIZE + 1;  // every pass but the last plays a card
// A fixed seed draws the same sample in every run for the same range and sample size.
constexpr std::uint64_t SAMPLE_SEED = 20240101;
// The two-sided 95% quantile of the normal distribution.
constexpr double Z_95 = 1.959963984540054;
constexpr double PERCENT = 100.0;
constexpr double PERCENTILE_50 = 0.5;
constexpr double PERCENTILE_99 = 0.99;
constexpr long CORE_RATE_GAMES = 100000;


// deals and alwaysWins count every deal of the range; sampled and perfectWins count only the deals
// drawn into the sample.
struct Tally {
    long deals = 0;
    long alwaysWins = 0;
    long sampled = 0;
    long perfectWins = 0;
};

struct Census {
    Tally total;
    std::array<Tally, HOURS_PER_DAY> hours{};
    long msWins = 0;  // always-play wins counted once per millisecond
    // Indexed by the number of passes a won game took.
    std::array<long, MAX_PASSES + 1> alwaysPasses{};
    std::array<long, MAX_PASSES + 1> perfectPasses{};

    void Add(const Census& other)
    {
        const auto addTally = [](Tally& to, const Tally& from) {
            to.deals += from.deals;
            to.alwaysWins += from.alwaysWins;
            to.sampled += from.sampled;
            to.perfectWins += from.perfectWins;
        };
        addTally(total, other.total);
        for (int h = 0; h < HOURS_PER_DAY; ++h) addTally(hours[h], other.hours[h]);
        msWins += other.msWins;
        for (int p = 0; p <= MAX_PASSES; ++p) {
            alwaysPasses[p] += other.alwaysPasses[p];
            perfectPasses[p] += other.perfectPasses[p];
        }
    }
};

// A deal of the sample, found by the census, solved afterwards.
struct SampledDeal {
    std::uint32_t seed;
    int hour;
};

struct Interval {
    double low;
    double high;
};

// The 95 % Wilson score interval of a proportion, in percent.
Interval Wilson(long wins, long n)
{
    const double count = static_cast<double>(n);
    const double p = static_cast<double>(wins) / count;
    const double zz = Z_95 * Z_95 / count;
    // The centre is pulled toward one half. For 50 wins in 100: p = 0.5, zz = 0.0384, the centre
    // stays 0.5 and half ≈ 1.887 × 0.0510 ≈ 0.0962, giving 40.38% to 59.62%. n must be above zero,
    // and callers check that.
    const double centre = (p + zz / 2) / (1 + zz);
    const double half = Z_95 / (1 + zz) * std::sqrt(p * (1 - p) / count + zz / (4 * count));
    return {PERCENT * (centre - half), PERCENT * (centre + half)};
}

// The raw core, as `--stats` plays it, over the first milliseconds of the range.
double CoreGamesPerSecond(const DayRange& range)
{
    // Measured on its own, single-threaded, over at most 100,000 milliseconds from the range's
    // start.
    const AutoPlayRun run =
        AutoPlayEachMillisecond(range.firstMs, std::min(CORE_RATE_GAMES, range.Milliseconds()));
    return static_cast<double>(run.games) / run.seconds;
}

// Always-play over every deal of the range, into each thread's census; on the way, notes the
// seed and hour of each deal whose ordinal is in `sample`.
void AlwaysPlayCensus(const DayRange& range, const std::vector<long>& dealsBefore,
                      const std::vector<long>& sample, std::vector<Census>& perThread,
                      std::vector<SampledDeal>& sampled)
{
    // Built once and only read by the threads.
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    RunOnThreads(
        static_cast<int>(perThread.size()), range.chunks, "odds: always-play census",
        [&](int thread, long chunk) {
            Census& census = perThread[static_cast<std::size_t>(thread)];
            // The chunk's deals are numbered from the count before it. Because the sample is
            // increasing, lower_bound finds the first sampled ordinal this chunk can reach.
            long ordinal = dealsBefore[chunk];
            auto nextSampled = std::lower_bound(sample.begin(), sample.end(), ordinal);
            StockTable stock;
            const int chunkFirst = range.ChunkFirst(chunk);
            // Seeded from the millisecond before the chunk, so a chunk that opens in the middle of
            // a deal does not count that deal again. At the range's start the value is unused,
            // because ms == firstMs forces a new deal.
            std::uint32_t previousSeed =
                chunkFirst == range.firstMs ? 0 : SeedOfMillisecond(chunkFirst - 1);
            bool won = false;
            bool played = false;
            for (int ms = chunkFirst; ms <= range.ChunkLast(chunk); ++ms) {
                const std::uint32_t seed = SeedOfMillisecond(ms);
                const bool newDeal = ms == range.firstMs || seed != previousSeed;
                // A chunk may start inside a deal: play it for its milliseconds.
                if (newDeal || !played) {
                    DealFromSeed(seed, deck, stock);
                    const CompactDeal deal = MakeCompactDeal(stock);
                    CompactState state = CompactStart();
                    won = CompactAutoPlay(state, deal);
                    played = true;
                    if (newDeal) {
                        // A deal's hour is the hour of its first millisecond.
                        const int hour = ms / MS_PER_HOUR;
                        for (Tally* tally : {&census.total, &census.hours[hour]}) {
                            ++tally->deals;
                            tally->alwaysWins += won;
                        }
                        // passCount + 1 is recorded, so a game won in its first pass lands at
                        // index 1.
                        if (won) ++census.alwaysPasses[state.passCount + 1];
                        if (nextSampled != sample.end() && *nextSampled == ordinal) {
                            // Stored at the sample's own index, so `sampled` ends up in sample
                            // order whichever thread finds each deal.
                            sampled[static_cast<std::size_t>(nextSampled - sample.begin())] = {
                                seed, hour};
                            ++nextSampled;
                        }
                        ++ordinal;
                    }
                }
                // Every millisecond adds its deal's result, so a deal spanning 8 milliseconds
                // counts 8 times here.
                census.msWins += won;
                previousSeed = seed;
            }
        },
        [&](long chunk) { return dealsBefore[chunk + 1] - dealsBefore[chunk]; });
}

// Perfect play over the sampled deals, into each thread's census; returns the states each
// search took up, in the sample's order.
std::vector<std::uint64_t> SolveSample(const std::vector<SampledDeal>& sampled,
                                       std::vector<Census>& perThread)
{
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    std::vector<std::uint64_t> states(sampled.size());
    std::vector<Solver> solvers(perThread.size());
    RunOnThreads(
        static_cast<int>(perThread.size()), static_cast<long>(sampled.size()), "odds: perfect play",
        [&](int thread, long item) {
            Census& census = perThread[static_cast<std::size_t>(thread)];
            const SampledDeal& chosen = sampled[static_cast<std::size_t>(item)];
            StockTable stock;
            DealFromSeed(chosen.seed, deck, stock);
            const Solution solution = solvers[static_cast<std::size_t>(thread)].Solve(stock);
            // Stored by item, so states follows the sample's order.
            states[static_cast<std::size_t>(item)] = solution.states;
            for (Tally* tally : {&census.total, &census.hours[chosen.hour]}) {
                ++tally->sampled;
                tally->perfectWins += solution.found;
            }
            if (solution.found) {
                ++census.perfectPasses[ScriptPasses(MakeCompactDeal(stock), solution.clicks)];
            }
        });
    return states;
}

void PrintFigures(const DayRange& range, long deals, const Census& census)
{
    PrintRange(range, deals);
    std::printf("always_wins %ld\n", census.total.alwaysWins);
    std::printf("always_win_percent %.4f\n", Percent(census.total.alwaysWins, deals));
    std::printf("always_win_percent_by_millisecond %.4f\n",
                Percent(census.msWins, range.Milliseconds()));
    std::printf("perfect_sample %ld\n", census.total.sampled);
    std::printf("perfect_wins %ld\n", census.total.perfectWins);
    // The proportion and interval need at least one sampled deal.
    if (census.total.sampled > 0) {
        const Interval interval = Wilson(census.total.perfectWins, census.total.sampled);
        std::printf("perfect_win_percent %.4f\n",
                    Percent(census.total.perfectWins, census.total.sampled));
        std::printf("perfect_low_percent %.4f\n", interval.low);
        std::printf("perfect_high_percent %.4f\n", interval.high);
    }
    for (int h = 0; h < HOURS_PER_DAY; ++h) {
        const Tally& t = census.hours[h];
        // Hours outside the range hold no deals and print nothing.
        if (t.deals == 0) continue;
        std::printf(
            "hour %d deals %ld always_wins %ld always_win_percent %.4f sampled %ld perfect_wins "
            "%ld",
            h, t.deals, t.alwaysWins, Percent(t.alwaysWins, t.deals), t.sampled, t.perfectWins);
        if (t.sampled > 0) {
            const Interval interval = Wilson(t.perfectWins, t.sampled);
            std::printf(
                " perfect_win_percent %.4f perfect_low_percent %.4f perfect_high_percent %.4f",
                Percent(t.perfectWins, t.sampled), interval.low, interval.high);
        }
        std::putchar('\n');
    }
    for (int p = 1; p <= MAX_PASSES; ++p) {
        if (census.alwaysPasses[p] > 0)
            std::printf("always_passes %d %ld\n", p, census.alwaysPasses[p]);
    }
    for (int p = 1; p <= MAX_PASSES; ++p) {
        if (census.perfectPasses[p] > 0)
            std::printf("perfect_passes %d %ld\n", p, census.perfectPasses[p]);
    }
}

// states is taken by value so it can be sorted for the percentiles.
void PrintTimings(const DayRange& range, int threads, long deals, const Timing& census,
                  const Timing& solve, std::vector<std::uint64_t> states)
{
    std::printf("threads %d\n", threads);
    std::printf("census_seconds %.3f\n", census.seconds);
    std::printf("census_cpu_seconds %.3f\n", census.cpuSeconds);
    std::printf("census_games_per_second %.0f\n", static_cast<double>(deals) / census.seconds);
    std::printf("census_games_per_cpu_second %.0f\n",
                static_cast<double>(deals) / census.cpuSeconds);
    // A separate timed run, made here after the census.
    std::printf("core_games_per_second %.0f\n", CoreGamesPerSecond(range));
    // An empty sample prints no solver lines and never calls Percentile on an empty vector.
    if (states.empty()) return;
    std::sort(states.begin(), states.end());
    std::printf("solver_seconds %.3f\n", solve.seconds);
    std::printf("solver_cpu_seconds %.3f\n", solve.cpuSeconds);
    std::printf("solver_deals_per_second %.1f\n",
                static_cast<double>(states.size()) / solve.seconds);
    std::printf("solver_deals_per_cpu_second %.1f\n",
                static_cast<double>(states.size()) / solve.cpuSeconds);
    std::printf("solver_states_median %llu\n",
                static_cast<unsigned long long>(Percentile(states, PERCENTILE_50)));
    std::printf("solver_states_p99 %llu\n",
                static_cast<unsigned long long>(Percentile(states, PERCENTILE_99)));
    // After sorting, the last element is the largest.
    std::printf("solver_states_max %llu\n", static_cast<unsigned long long>(states.back()));
}

}  // namespace

int RunOdds(const OddsOptions& options)
{
    const int threads = ThreadsToRun(options.threads);
    const DayRange range(options.firstMillisecond, options.lastMillisecond, ODDS_CHUNK_MS);
    const std::vector<long> dealsBefore = CountDeals(range, threads, "odds: counting");
    const long deals = dealsBefore.back();
    // A sample of at least the range's deals takes all of them.
    const std::vector<long> sample = SampleOrdinals(deals, options.sample, SAMPLE_SEED);
    std::vector<SampledDeal> sampled(sample.size());
    std::vector<Census> perThread(static_cast<std::size_t>(threads));
    const Timing censusTime =
        Timed([&] { AlwaysPlayCensus(range, dealsBefore, sample, perThread, sampled); });
    std::vector<std::uint64_t> states;
    const Timing solveTime = Timed([&] { states = SolveSample(sampled, perThread); });

    Census census;
    // Merged only after both passes are done, since the threads wrote into perThread.
    for (const Census& part : perThread) census.Add(part);
    PrintFigures(range, deals, census);
    PrintTimings(range, threads, deals, censusTime, solveTime, std::move(states));
    return 0;
}

}  // namespace solitario
