// How long the companion program's recogniser takes to read the game's table, at each display
// scale: a captured table of the game, stretched as the system stretches a window that is unaware
// of the display's density, read again and again. Prints "key value" lines: per scale the median
// and the 99th percentile of a read in milliseconds, of the clock and of the thread's own processor
// time (which other processes on a busy machine disturb less), and the first read at a scale
// (which also makes the looks of the drawn pictures at that scale).
//
//   pista_read_bench [--reads N]      (200 by default)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pista/screen/table_reader.h"
#include "table_pictures.h"

using namespace solitario::pista;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr long DEFAULT_READS = 200;
constexpr long MOST_READS = 100000;
constexpr std::size_t MID_GAME_CAPTURE = 6;  // a table with a card on every pile
constexpr double MEDIAN = 0.5;
constexpr double PERCENTILE_99 = 0.99;

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    constexpr double MS_PER_S = 1e3, MS_PER_NS = 1e-6;
    return static_cast<double>(now.tv_sec) * MS_PER_S + static_cast<double>(now.tv_nsec) * MS_PER_NS;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv)
{
    long reads = DEFAULT_READS;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts(
                "usage: pista_read_bench [--reads N]\n"
                "Reads a captured table of the game at 100, 125, 150 and 200 % N times each\n"
                "(200 by default) and prints the median and 99th percentile in ms.");
            return 0;
        }
        if (std::strcmp(argv[i], "--reads") == 0 && i + 1 < argc) {
            char* end = nullptr;
            reads = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || reads < 1 || reads > MOST_READS) {
                std::fprintf(stderr, "pista_read_bench: --reads wants a whole number from 1 to %ld\n",
                             MOST_READS);
                return EXIT_USAGE;
            }
            continue;
        }
        std::fprintf(stderr, "pista_read_bench: unknown argument %s (--help)\n", argv[i]);
        return EXIT_USAGE;
    }
    const testing::GameArt& art = testing::GameArt::Get();
    const TableReader reader(art.MakeTableArt());
    const Picture table = art.CapturedTable(MID_GAME_CAPTURE);
    for (const double scale : testing::SCALES) {
        const Picture screen = testing::AtScale(table, scale);
        const auto firstStart = std::chrono::steady_clock::now();
        if (!reader.Read(screen).Whole()) {
            std::fprintf(stderr, "pista_read_bench: the table at %.0f %% was not read whole\n", scale * 100);
            return 1;
        }
        const double first = Milliseconds(std::chrono::steady_clock::now() - firstStart);
        std::vector<double> times, processor;
        for (long i = 0; i < reads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double processorStart = ThreadMilliseconds();
            const TableReading reading = reader.Read(screen);
            processor.push_back(ThreadMilliseconds() - processorStart);
            times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
            if (!reading.Whole()) return 1;
        }
        const int percent = static_cast<int>(scale * 100);
        std::printf("scale_%d_size %dx%d\n", percent, screen.width, screen.height);
        std::printf("scale_%d_first_ms %.2f\n", percent, first);
        std::printf("scale_%d_median_ms %.2f\n", percent, Percentile(times, MEDIAN));
        std::printf("scale_%d_p99_ms %.2f\n", percent, Percentile(times, PERCENTILE_99));
        std::printf("scale_%d_cpu_median_ms %.2f\n", percent, Percentile(processor, MEDIAN));
        std::printf("scale_%d_cpu_p99_ms %.2f\n", percent, Percentile(processor, PERCENTILE_99));
    }
    return 0;
}
