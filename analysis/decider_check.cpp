// Decides a seeded sample of the day's deals with the decider and with the Solver, and counts
// how often they agree. Exits with 1 on any disagreement, naming the deal's seed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "analysis/census_work.h"
#include "analysis/command_line.h"
#include "analysis/day_deals.h"
#include "solver/decider.h"
#include "solver/solver.h"

using namespace solitario;

namespace {

constexpr long DEFAULT_DEALS = 100000;
constexpr std::uint64_t DEFAULT_SEED = 20240611;
constexpr int DEFAULT_THREADS = 2;
// Kept apart from the usage exit code 2.
constexpr int EXIT_DISAGREED = 1;

const char USAGE[] = R"(usage: decider_check [--deals N] [--seed S] [--threads T]

Draws N distinct deals of the day (100000 by default; all of them when N is at least their
number) with the random seed S (20240611 by default), decides each with the deciding solver and
with the shortest-script one on T threads (2 by default), and prints "disagreed_seed SEED" for
each deal they disagree on, then the deals, the sample's seed, the deals they agree on, the
winnable deals, the threads and the seconds taken. Exit code 1 on any disagreement.

Malformed arguments: one line on standard error, exit code 2.
)";

}  // namespace

int main(int argc, char** argv)
{
    CommandLine line("decider_check", USAGE,
                     {{"--deals", true}, {"--seed", true}, {"--threads", true}});
    long deals = DEFAULT_DEALS;
    std::uint64_t seed = DEFAULT_SEED;
    int threads = DEFAULT_THREADS;
    // The checks short-circuit, so the first malformed option is the only one reported. For deals
    // and threads the templated Number lowers the maximum to what the variable's type can hold.
    if (!line.Parse(argc, argv) || !line.Number("--deals", 1, MAX_DEALS, deals) ||
        !line.Number("--seed", 0, INT64_MAX, seed) ||
        !line.Number("--threads", 1, MAX_THREADS, threads)) {
        return line.ExitCode();
    }
    // Fewer seeds come back than asked for when the request exceeds the day's number of deals.
    const std::vector<std::uint32_t> seeds = SampleDealSeeds(deals, seed, threads);
    const long count = static_cast<long>(seeds.size());
    // One Decider and one Solver per thread, chosen by the thread number RunOnThreads passes in.
    // No two threads ever use the same object.
    std::vector<Decider> deciders(static_cast<std::size_t>(threads));
    std::vector<Solver> solvers(static_cast<std::size_t>(threads));
    std::mutex mutex;
    long winnable = 0;
    std::vector<std::uint32_t> disagreed;
    const Timing timing = Timed([&] {
        RunOnThreads(threads, count, "decider_check: deciding", [&](int thread, long item) {
            const auto t = static_cast<std::size_t>(thread);
            const StockTable stock = DealOfSeed(seeds[static_cast<std::size_t>(item)]);
            const bool found = solvers[t].Solve(stock).found;
            const bool decided = deciders[t].Winnable(stock);
            // Only the shared tallies are locked. Both solves run outside the lock.
            const std::lock_guard<std::mutex> lock(mutex);
            // The winnable count follows the Solver's answer, not the decider's.
            winnable += found;
            if (found != decided) disagreed.push_back(seeds[static_cast<std::size_t>(item)]);
        });
    });
    // Disagreements are collected in the order the threads finish them, so they are sorted to make
    // the output the same in every run.
    std::sort(disagreed.begin(), disagreed.end());
    for (const std::uint32_t each : disagreed) std::printf("disagreed_seed %u\n", each);
    std::printf("deals %ld\n", count);
    std::printf("sample_seed %llu\n", static_cast<unsigned long long>(seed));
    const long agreed = count - static_cast<long>(disagreed.size());
    std::printf("agreed %ld\n", agreed);
    std::printf("winnable %ld\n", winnable);
    std::printf("threads %d\n", threads);
    std::printf("seconds %.1f\n", timing.seconds);
    // count − disagreements equals count only when every deal agreed.
    return agreed == count ? 0 : EXIT_DISAGREED;
}
