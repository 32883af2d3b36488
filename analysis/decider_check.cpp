// Decides a seeded sample of the day's deals with the decider and with the Solver, and counts
// how often they agree. Exits with 1 on any disagreement, naming the deal's seed.
//
//   decider_check [--deals N] [--seed S] [--threads T]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/day_deals.h"
#include "analysis/decider.h"
#include "analysis/solver.h"

using namespace solitario;

namespace {

constexpr long DEFAULT_DEALS = 100000;
constexpr std::uint64_t DEFAULT_SEED = 20240611;
constexpr int DEFAULT_THREADS = 2;
constexpr long PROGRESS_EVERY = 10000;
constexpr int EXIT_DISAGREED = 1;
constexpr int EXIT_USAGE = 2;

struct Options {
    long deals = DEFAULT_DEALS;
    std::uint64_t seed = DEFAULT_SEED;
    int threads = DEFAULT_THREADS;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--deals") == 0 && value > 0) {
            options.deals = value;
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            options.seed = static_cast<std::uint64_t>(value);
        } else if (std::strcmp(argv[i], "--threads") == 0 && value > 0) {
            options.threads = static_cast<int>(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: decider_check [--deals N] [--seed S] [--threads T]\n");
        return EXIT_USAGE;
    }
    const std::vector<std::uint32_t> seeds = SampleDealSeeds(options.deals, options.seed);
    const long count = static_cast<long>(seeds.size());
    std::atomic<long> next{0};
    std::atomic<long> winnable{0};
    std::atomic<long> done{0};
    std::mutex printing;
    std::vector<std::uint32_t> disagreed;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < options.threads; ++t) {
        pool.emplace_back([&] {
            Decider decider;
            Solver solver;
            for (long item = next++; item < count; item = next++) {
                const StockTable stock = DealOfSeed(seeds[static_cast<std::size_t>(item)]);
                const bool found = solver.Solve(stock).found;
                const bool decided = decider.Winnable(stock);
                winnable += found;
                if (found != decided) {
                    const std::lock_guard<std::mutex> lock(printing);
                    disagreed.push_back(seeds[static_cast<std::size_t>(item)]);
                }
                if (++done % PROGRESS_EVERY == 0) {
                    const std::lock_guard<std::mutex> lock(printing);
                    std::fprintf(stderr, "decider_check: %ld of %ld\n", done.load(), count);
                }
            }
        });
    }
    for (std::thread& thread : pool) thread.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(disagreed.begin(), disagreed.end());
    for (const std::uint32_t seed : disagreed) std::printf("disagreed_seed %u\n", seed);
    std::printf("deals %ld\n", count);
    std::printf("sample_seed %llu\n", static_cast<unsigned long long>(options.seed));
    const long agreed = count - static_cast<long>(disagreed.size());
    std::printf("agreed %ld\n", agreed);
    std::printf("winnable %ld\n", winnable.load());
    std::printf("threads %d\n", options.threads);
    std::printf("seconds %.1f\n", seconds);
    return agreed == count ? 0 : EXIT_DISAGREED;
}
