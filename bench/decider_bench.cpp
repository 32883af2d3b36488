// Deals decided per second by the decider and by the Solver, on one thread and on two, over the
// same seeded sample of the day's deals; and the states each takes up per deal. The Solver runs on
// the first deals of the sample only (it is about a hundred times slower); the decider is timed
// on those same deals too, and on the whole sample.
//
//   decider_bench [--deals N] [--solver-deals K] [--seed S]
//
// Each figure is the wall clock over the run (dealing included) and the processor time of its
// threads: on a shared machine the second is the steadier.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "analysis/day_deals.h"
#include "analysis/decider.h"
#include "analysis/solver.h"

using namespace solitario;

namespace {

constexpr long DEFAULT_DEALS = 100000;
constexpr long DEFAULT_SOLVER_DEALS = 2000;
constexpr std::uint64_t DEFAULT_SEED = 20240612;
constexpr double PERCENTILE_99 = 0.99;
constexpr int EXIT_USAGE = 2;

struct Options {
    long deals = DEFAULT_DEALS;
    long solverDeals = DEFAULT_SOLVER_DEALS;
    std::uint64_t seed = DEFAULT_SEED;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--deals") == 0 && value > 0) {
            options.deals = value;
        } else if (std::strcmp(argv[i], "--solver-deals") == 0 && value > 0) {
            options.solverDeals = value;
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            options.seed = static_cast<std::uint64_t>(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

// Processor time of the whole process: every thread of the run.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Run {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long winnable = 0;
    std::vector<std::uint64_t> states;  // by deal
};

// Decides deals 0..count-1 on `threads` threads, each with its own searcher, handing the deals
// out one at a time. `decide` answers a deal and the states its search took up.
template <typename Searcher>
Run Time(const std::vector<std::uint32_t>& seeds, long count, int threads,
         const std::function<bool(Searcher&, const StockTable&, std::uint64_t&)>& decide)
{
    Run run;
    run.states.assign(static_cast<std::size_t>(count), 0);
    std::atomic<long> next{0};
    std::atomic<long> winnable{0};
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            Searcher searcher;
            for (long item = next++; item < count; item = next++) {
                const auto index = static_cast<std::size_t>(item);
                winnable += decide(searcher, DealOfSeed(seeds[index]), run.states[index]);
            }
        });
    }
    for (std::thread& thread : pool) thread.join();
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = CpuSeconds() - cpuStart;
    run.winnable = winnable;
    return run;
}

void Report(const char* who, int threads, const Run& run)
{
    std::vector<std::uint64_t> states = run.states;
    std::sort(states.begin(), states.end());
    const auto at = [&](double q) {
        return static_cast<unsigned long long>(
            states[static_cast<std::size_t>(q * static_cast<double>(states.size() - 1))]);
    };
    const double deals = static_cast<double>(states.size());
    std::printf(
        "%-8s threads %d deals %6zu winnable %6ld deals_per_second %9.0f "
        "deals_per_cpu_second %9.0f states_median %7llu states_p99 %7llu\n",
        who, threads, states.size(), run.winnable, deals / run.wallSeconds, deals / run.cpuSeconds,
        at(0.5), at(PERCENTILE_99));
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: decider_bench [--deals N] [--solver-deals K] [--seed S]\n");
        return EXIT_USAGE;
    }
    const std::vector<std::uint32_t> seeds = SampleDealSeeds(options.deals, options.seed);
    const long all = static_cast<long>(seeds.size());
    const long few = std::min(options.solverDeals, all);
    const std::function<bool(Decider&, const StockTable&, std::uint64_t&)> decide =
        [](Decider& decider, const StockTable& stock, std::uint64_t& states) {
            const bool winnable = decider.Winnable(stock);
            states = decider.States();
            return winnable;
        };
    const std::function<bool(Solver&, const StockTable&, std::uint64_t&)> solve =
        [](Solver& solver, const StockTable& stock, std::uint64_t& states) {
            const Solution solution = solver.Solve(stock);
            states = solution.states;
            return solution.found;
        };
    std::printf("sample_seed %llu\n", static_cast<unsigned long long>(options.seed));
    std::printf("hardware_threads %u\n", std::thread::hardware_concurrency());
    for (const int threads : {1, 2}) Report("decider", threads, Time(seeds, all, threads, decide));
    for (const int threads : {1, 2}) {
        Report("decider", threads, Time(seeds, few, threads, decide));
        Report("solver", threads, Time(seeds, few, threads, solve));
    }
    return 0;
}
