// What the censuses of the day and the analysis programs share: the range of milliseconds cut
// into chunks, the seed each millisecond deals from, threads that work through a list of items and
// report progress, the clock, a percentile, and always-play over the milliseconds of the day.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "core/shuffle_generator.h"
#include "core/time_of_day.h"

namespace solitario {

// The milliseconds of a range, cut into chunks that the threads take one at a time.
struct DayRange {
    int firstMs;
    int lastMs;
    int chunkMs;
    long chunks;

    DayRange(int first, int last, int chunk);
    int ChunkFirst(long chunk) const { return firstMs + static_cast<int>(chunk * chunkMs); }
    int ChunkLast(long chunk) const;
    long Milliseconds() const { return static_cast<long>(lastMs) - firstMs + 1; }
    // A millisecond starts a deal when its seed differs from the one before: later in the day
    // neighbouring milliseconds round to the same single-precision seconds.
    bool StartsDeal(int ms) const;
};

// The most threads a program is asked to run.
constexpr int MAX_THREADS = 256;
// The most deals a program is asked to draw: no range of the day holds more deals than
// milliseconds (a larger sample would be all of them anyway).
constexpr long MAX_DEALS = MS_PER_DAY;

// The threads asked for, or one per core when none is asked for (0).
int ThreadsToRun(int requested);

// Runs work(item) for items 0..count-1 on the threads, handing out items one at a time, and
// reports progress on standard error when the work runs long: `what` (the program and the work),
// the share of the total weight done (items differ: early in the day a chunk of milliseconds holds
// eight times the deals) and when it will end at the pace so far.
void RunOnThreads(
    int threads, long count, const char* what,
    const std::function<void(int thread, long item)>& work,
    const std::function<long(long item)>& weight = [](long) { return 1L; });

struct Timing {
    double seconds = 0;
    double cpuSeconds = 0;
};

// Times a phase on the wall clock and in processor time: on a shared machine the wall clock
// also counts others' work.
Timing Timed(const std::function<void()>& phase);

// The report's first lines: the range as times of day, its milliseconds and its deals.
void PrintRange(const DayRange& range, long deals);

double Seconds(std::chrono::steady_clock::time_point since);
double Percent(long part, long whole);

// The value a share q (0 to 1) of the way through values sorted in increasing order, the place
// rounded down: q = 0.5 gives the median. `sorted` is not empty.
std::uint64_t Percentile(const std::vector<std::uint64_t>& sorted, double q);

struct AutoPlayRun {
    long games = 0;
    long wins = 0;
    long long passes = 0;  // passes started after the first, over every game
    double seconds = 0;
};

// Always-play on the game's own rules, as `replay --stats` plays: a new game dealt as the game
// deals at each millisecond of the day from `firstMs` on (after the last, from midnight again).
AutoPlayRun AutoPlayEachMillisecond(int firstMs, long games);

}  // namespace solitario
