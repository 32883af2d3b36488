/*
 * Implements the helpers that the day's censuses share: the chunked range of milliseconds, the
 * test for the first millisecond of a deal, a thread pool with weighted progress reports, wall and
 * processor timing, and always-play over consecutive milliseconds. RunOnThreads is the core.
 * Worker threads draw item numbers from one atomic counter and tally finished items under a mutex.
 * Meanwhile the calling thread waits on a condition variable and prints a progress line every ten
 * seconds until the last item is counted. AutoPlayEachMillisecond swaps the game's time-of-day
 * source for a time it steps itself, and sets the source back to nullptr when done.
 */
#include "analysis/census_work.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/game.h"
#include "core/shuffle.h"
#include "solver/autoplay.h"

namespace solitario {

namespace {

constexpr double PERCENT = 100.0;
constexpr auto PROGRESS_EVERY = std::chrono::seconds(10);

double CpuSeconds(std::clock_t since)
{
    return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

}  // namespace

// The chunk count is the span divided by the chunk size, plus one. For first 0, last 2,499,999 and
// chunk 1,000,000 that is 2,499,999 / 1,000,000 + 1 = 3 chunks.
DayRange::DayRange(int first, int last, int chunk)
    : firstMs(first),
      lastMs(last),
      chunkMs(chunk),
      chunks((static_cast<long>(last) - first) / chunk + 1)
{
}

// Clamps the final chunk to the range's end. In the example above, chunk 2 runs from 2,000,000 to
// 2,499,999 rather than to 2,999,999.
int DayRange::ChunkLast(long chunk) const { return std::min(lastMs, ChunkFirst(chunk) + chunkMs - 1); }

bool DayRange::StartsDeal(int ms) const
{
    // The range's first millisecond always counts as a start, even when it continues a deal begun
    // earlier. This also keeps the seed lookup from reaching millisecond -1 when the range starts
    // at 0.
    return ms == firstMs || SeedOfMillisecond(ms) != SeedOfMillisecond(ms - 1);
}

int ThreadsToRun(int requested)
{
    return requested > 0 ? requested
                         : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void RunOnThreads(int threads, long count, const char* what,
                  const std::function<void(int thread, long item)>& work,
                  const std::function<long(long item)>& weight)
{
    // Post-incrementing the atomic gives each item number to exactly one thread. A thread stops
    // once the number it draws reaches count.
    std::atomic<long> next{0};
    long done = 0;
    long weightDone = 0;
    long weightTotal = 0;
    // Summed before the threads start, so each progress line divides by a fixed total.
    for (long item = 0; item < count; ++item) weightTotal += weight(item);
    std::mutex mutex;
    std::condition_variable progress;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (long item = next++; item < count; item = next++) {
                work(t, item);
                // The lock is taken only after the work, so the work runs in parallel and only the
                // counters are serialised.
                const std::lock_guard<std::mutex> lock(mutex);
                weightDone += weight(item);
                // Only the final item signals. Until then the waiting thread wakes on its timeout.
                if (++done == count) progress.notify_one();
            }
        });
    }
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    // With count 0 the predicate holds at once and no progress line is printed. The estimate
    // scales the time so far by what remains: 25% done after 40 s gives 40 × 0.75 / 0.25 = 120 s
    // left.
    while (!progress.wait_for(lock, PROGRESS_EVERY, [&] { return done == count; })) {
        const double share = static_cast<double>(weightDone) / static_cast<double>(weightTotal);
        const double elapsed = Seconds(start);
        std::fprintf(stderr, "%s %.0f%% after %.0f s", what, PERCENT * share, elapsed);
        if (share > 0) std::fprintf(stderr, ", about %.0f s left", elapsed * (1 - share) / share);
        std::fputc('\n', stderr);
    }
    lock.unlock();
    for (std::thread& thread : pool) thread.join();
}

Timing Timed(const std::function<void()>& phase)
{
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    phase();
    // Processor time comes from std::clock over the same phase as the wall clock.
    return {Seconds(start), CpuSeconds(cpuStart)};
}

void PrintRange(const DayRange& range, long deals)
{
    const TimeOfDay first = TimeOfMillisecond(range.firstMs);
    const TimeOfDay last = TimeOfMillisecond(range.lastMs);
    std::printf("from %02d:%02d:%02d.%03d\n", first.hour, first.minute, first.second,
                first.millisecond);
    std::printf("to %02d:%02d:%02d.%03d\n", last.hour, last.minute, last.second, last.millisecond);
    std::printf("milliseconds %ld\n", range.Milliseconds());
    std::printf("deals %ld\n", deals);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Percent(long part, long whole)
{
    return PERCENT * static_cast<double>(part) / static_cast<double>(whole);
}

std::uint64_t Percentile(const std::vector<std::uint64_t>& sorted, double q)
{
    // The index is q × (size − 1), rounded down. With 101 values, q = 0.99 picks index 99; with 4
    // values, q = 0.5 gives 1.5 and picks index 1.
    return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

AutoPlayRun AutoPlayEachMillisecond(int firstMs, long games)
{
    // Static, so the captureless lambda handed to SetTimeOfDaySource can read it. The loop writes
    // it before each NewGame.
    static TimeOfDay time{};
    SetTimeOfDaySource([] { return time; });
    NullView view;
    GameState state;
    AutoPlayRun run;
    run.games = games;
    run.seconds = Timed([&] {
        for (long game = 0; game < games; ++game) {
            // The sum is taken in long and wraps past the day's last millisecond back to midnight.
            time = TimeOfMillisecond(static_cast<int>((firstMs + game) % MS_PER_DAY));
            NewGame(state, NoPump);
            ClickResult result{false, false};
            while (!result.over) result = ApplyClick(state, view, ChooseAutoClick(state));
            run.wins += result.won;
            run.passes += state.passCount;
        }
    }).seconds;
    // Sets the game's time source back to nullptr once the run is done.
    SetTimeOfDaySource(nullptr);
    return run;
}

}  // namespace solitario
