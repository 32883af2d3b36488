// Deals decided per second by the decider and by the Solver, on one thread and on two, over the
// same seeded sample of the day's deals; and the states each takes up per deal. The Solver runs on
// the first deals of the sample only (it is about a hundred times slower); the decider is timed
// on those same deals too, and on the whole sample.
//
// Each figure is the wall clock over the run (dealing included) and the processor time of its
// threads: on a shared machine the second is the steadier.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "analysis/census_work.h"
#include "analysis/command_line.h"
#include "analysis/day_deals.h"
#include "solver/decider.h"
#include "solver/solver.h"

using namespace solitario;

namespace {

constexpr long DEFAULT_DEALS = 100000;
constexpr long DEFAULT_SOLVER_DEALS = 2000;
constexpr std::uint64_t DEFAULT_SEED = 20240612;
constexpr int MOST_THREADS = 2;  // the runs are on one thread and on two
constexpr double PERCENTILE_50 = 0.5;
constexpr double PERCENTILE_99 = 0.99;

const char USAGE[] = R"(usage: decider_bench [--deals N] [--solver-deals K] [--seed S]

Draws N distinct deals of the day (100000 by default) with the random seed S (20240612 by
default) and times the deciding solver on all of them, then both solvers on the first K
(2000 by default), each on one thread and on two. Prints one line a run: the solver, the threads,
the deals, the winnable ones, deals per second of wall clock and of processor time, and the
median and 99th percentile of the states searched per deal.

Malformed arguments: one line on standard error, exit code 2.
)";

struct Run {
    Timing timing;
    long winnable = 0;
    std::vector<std::uint64_t> states;  // by deal
};

// Decides deals 0..count-1 on `threads` threads, each with its own searcher. `decide` answers a
// deal and the states its search took up.
template <typename Searcher, typename Decide>
Run Time(const std::vector<std::uint32_t>& seeds, long count, int threads, Decide decide)
{
    Run run;
    run.states.assign(static_cast<std::size_t>(count), 0);
    std::vector<Searcher> searchers(static_cast<std::size_t>(threads));
    std::vector<long> winnable(static_cast<std::size_t>(threads), 0);
    run.timing = Timed([&] {
        RunOnThreads(threads, count, "decider_bench: deciding", [&](int thread, long item) {
            const auto t = static_cast<std::size_t>(thread);
            const auto index = static_cast<std::size_t>(item);
            winnable[t] += decide(searchers[t], DealOfSeed(seeds[index]), run.states[index]);
        });
    });
    for (const long each : winnable) run.winnable += each;
    return run;
}

void Report(const char* who, int threads, const Run& run)
{
    std::vector<std::uint64_t> states = run.states;
    std::sort(states.begin(), states.end());
    const double deals = static_cast<double>(states.size());
    std::printf(
        "%-8s threads %d deals %6zu winnable %6ld deals_per_second %9.0f "
        "deals_per_cpu_second %9.0f states_median %7llu states_p99 %7llu\n",
        who, threads, states.size(), run.winnable, deals / run.timing.seconds,
        deals / run.timing.cpuSeconds,
        static_cast<unsigned long long>(Percentile(states, PERCENTILE_50)),
        static_cast<unsigned long long>(Percentile(states, PERCENTILE_99)));
}

bool Decide(Decider& decider, const StockTable& stock, std::uint64_t& states)
{
    const bool winnable = decider.Winnable(stock);
    states = decider.States();
    return winnable;
}

bool Solve(Solver& solver, const StockTable& stock, std::uint64_t& states)
{
    const Solution solution = solver.Solve(stock);
    states = solution.states;
    return solution.found;
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line("decider_bench", USAGE,
                     {{"--deals", true}, {"--solver-deals", true}, {"--seed", true}});
    long deals = DEFAULT_DEALS;
    long solverDeals = DEFAULT_SOLVER_DEALS;
    std::uint64_t seed = DEFAULT_SEED;
    if (!line.Parse(argc, argv) || !line.Number("--deals", 1, MAX_DEALS, deals) ||
        !line.Number("--solver-deals", 1, MAX_DEALS, solverDeals) ||
        !line.Number("--seed", 0, INT64_MAX, seed)) {
        return line.ExitCode();
    }
    const std::vector<std::uint32_t> seeds = SampleDealSeeds(deals, seed, MOST_THREADS);
    const long all = static_cast<long>(seeds.size());
    const long few = std::min(solverDeals, all);
    std::printf("sample_seed %llu\n", static_cast<unsigned long long>(seed));
    std::printf("hardware_threads %u\n", std::thread::hardware_concurrency());
    for (int threads = 1; threads <= MOST_THREADS; ++threads) {
        Report("decider", threads, Time<Decider>(seeds, all, threads, Decide));
    }
    for (int threads = 1; threads <= MOST_THREADS; ++threads) {
        Report("decider", threads, Time<Decider>(seeds, few, threads, Decide));
        Report("solver", threads, Time<Solver>(seeds, few, threads, Solve));
    }
    return 0;
}
