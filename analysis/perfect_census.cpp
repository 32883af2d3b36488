#include "analysis/perfect_census.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/census_work.h"
#include "core/shuffle.h"
#include "solver/decider.h"

namespace solitario {

namespace {

// Small chunks: a run that is stopped loses at most the chunks under way, a few seconds' work.
constexpr int PERFECT_CHUNK_MS = 10000;
constexpr const char* CHECKPOINT_HEADER = "solitario perfect census 1";
// States per deal are counted in buckets a quarter of a doubling wide.
constexpr int BUCKETS_PER_DOUBLING = 4;
constexpr int STATE_BUCKETS = 40 * BUCKETS_PER_DOUBLING;
constexpr double PERCENTILE_50 = 0.5;
constexpr double PERCENTILE_99 = 0.99;

// The largest count of states in each bucket: bucket b holds the counts above bucket b-1's top
// up to about 2^(b/4).
const std::array<std::uint64_t, STATE_BUCKETS>& BucketTops()
{
    static const std::array<std::uint64_t, STATE_BUCKETS> tops = [] {
        std::array<std::uint64_t, STATE_BUCKETS> t{};
        for (int b = 0; b < STATE_BUCKETS; ++b) {
            t[b] = std::max<std::uint64_t>(
                b == 0 ? 1 : t[b - 1] + 1,
                static_cast<std::uint64_t>(std::exp2(static_cast<double>(b) / BUCKETS_PER_DOUBLING)));
        }
        return t;
    }();
    return tops;
}

int BucketOf(std::uint64_t states)
{
    const auto& tops = BucketTops();
    const auto at = std::lower_bound(tops.begin(), tops.end(), states);
    return at == tops.end() ? STATE_BUCKETS - 1 : static_cast<int>(at - tops.begin());
}

// What one chunk of the range gave: its deals and wins by hour (a deal belongs to the hour of
// its first millisecond), and the states its decisions took up.
struct ChunkResult {
    std::array<long, HOURS_PER_DAY> deals{};
    std::array<long, HOURS_PER_DAY> wins{};
    std::array<long, STATE_BUCKETS> buckets{};
    std::uint64_t maxStates = 0;

    void Add(const ChunkResult& other)
    {
        for (int h = 0; h < HOURS_PER_DAY; ++h) {
            deals[h] += other.deals[h];
            wins[h] += other.wins[h];
        }
        for (int b = 0; b < STATE_BUCKETS; ++b) buckets[b] += other.buckets[b];
        maxStates = std::max(maxStates, other.maxStates);
    }
};

// About how many deals a chunk holds, for the progress report: a deal a millisecond while the
// single-precision seconds of the seed are finer than a millisecond, and then one in every two,
// four or eight milliseconds.
long DealsInChunk(const DayRange& range, long chunk)
{
    const float seconds = static_cast<float>(range.ChunkFirst(chunk)) / MS_PER_SECOND;
    const double step = std::nextafter(seconds, seconds * 2 + 1) - seconds;
    const long milliseconds = range.ChunkLast(chunk) - range.ChunkFirst(chunk) + 1;
    const double perMillisecond = std::min(1.0, 1.0 / (step * MS_PER_SECOND));
    return std::max(1L, static_cast<long>(static_cast<double>(milliseconds) * perMillisecond));
}

ChunkResult DecideChunk(const DayRange& range, long chunk, const OrderedDeck& deck,
                        Decider& decider)
{
    ChunkResult result;
    StockTable stock;
    for (int ms = range.ChunkFirst(chunk); ms <= range.ChunkLast(chunk); ++ms) {
        if (!range.StartsDeal(ms)) continue;
        DealFromSeed(SeedOfMillisecond(ms), deck, stock);
        const bool won = decider.Winnable(stock);
        const int hour = ms / MS_PER_HOUR;
        ++result.deals[hour];
        result.wins[hour] += won;
        ++result.buckets[BucketOf(decider.States())];
        result.maxStates = std::max(result.maxStates, decider.States());
    }
    return result;
}

std::string RangeLine(const DayRange& range)
{
    std::ostringstream line;
    line << "from " << range.firstMs << " to " << range.lastMs << " chunk " << range.chunkMs;
    return line.str();
}

// One line a chunk: "chunk K max M", then "h DEALS WINS" for each hour it holds and
// "b BUCKET COUNT" for each bucket it filled.
std::string ChunkLine(long chunk, const ChunkResult& result)
{
    std::ostringstream line;
    line << "chunk " << chunk << " max " << result.maxStates;
    for (int h = 0; h < HOURS_PER_DAY; ++h) {
        if (result.deals[h] > 0) line << " h " << h << ' ' << result.deals[h] << ' ' << result.wins[h];
    }
    for (int b = 0; b < STATE_BUCKETS; ++b) {
        if (result.buckets[b] > 0) line << " b " << b << ' ' << result.buckets[b];
    }
    return line.str();
}

bool ParseChunkLine(const std::string& text, long chunks, long& chunk, ChunkResult& result)
{
    std::istringstream line(text);
    std::string word;
    if (!(line >> word) || word != "chunk" || !(line >> chunk) || chunk < 0 || chunk >= chunks ||
        !(line >> word) || word != "max" || !(line >> result.maxStates)) {
        return false;
    }
    while (line >> word) {
        long index = 0;
        long first = 0;
        if (word == "h") {
            long second = 0;
            if (!(line >> index >> first >> second) || index < 0 || index >= HOURS_PER_DAY ||
                first < 0 || second < 0 || second > first) {
                return false;
            }
            result.deals[index] = first;
            result.wins[index] = second;
        } else if (word == "b") {
            if (!(line >> index >> first) || index < 0 || index >= STATE_BUCKETS || first < 0) {
                return false;
            }
            result.buckets[index] = first;
        } else {
            return false;
        }
    }
    return true;
}

// The chunks done so far, kept in a file that is replaced whole (written beside it, then
// renamed over it), so that a run killed at any moment leaves either the old or the new file.
class Checkpoint {
public:
    Checkpoint(std::string path, const DayRange& range) : path_(std::move(path)), range_(range) {}

    // Reads what an earlier run of the same range left; false if the file is there but cannot
    // be read or is of another range.
    bool Load(std::map<long, ChunkResult>& done) const
    {
        if (path_.empty()) return true;
        std::ifstream in(path_);
        if (!in) return true;  // nothing done yet
        std::string header;
        std::string rangeLine;
        if (!std::getline(in, header) || header != CHECKPOINT_HEADER ||
            !std::getline(in, rangeLine) || rangeLine != RangeLine(range_)) {
            return false;
        }
        for (std::string text; std::getline(in, text);) {
            long chunk = 0;
            ChunkResult result;
            if (!ParseChunkLine(text, range_.chunks, chunk, result)) return false;
            done[chunk] = result;
        }
        return true;
    }

    bool Save(const std::map<long, ChunkResult>& done) const
    {
        if (path_.empty()) return true;
        const std::string temporary = path_ + ".new";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << CHECKPOINT_HEADER << '\n' << RangeLine(range_) << '\n';
            for (const auto& [chunk, result] : done) out << ChunkLine(chunk, result) << '\n';
            out.flush();
            if (!out) return false;
        }
        return std::rename(temporary.c_str(), path_.c_str()) == 0;
    }

private:
    std::string path_;
    const DayRange& range_;
};

void PrintReport(const DayRange& range, const ChunkResult& total)
{
    long deals = 0;
    long wins = 0;
    for (int h = 0; h < HOURS_PER_DAY; ++h) {
        deals += total.deals[h];
        wins += total.wins[h];
    }
    PrintRange(range, deals);
    std::printf("perfect_wins %ld\n", wins);
    std::printf("perfect_win_percent %.4f\n", Percent(wins, deals));
    for (int h = 0; h < HOURS_PER_DAY; ++h) {
        if (total.deals[h] == 0) continue;
        std::printf("hour %d deals %ld perfect_wins %ld perfect_win_percent %.4f\n", h,
                    total.deals[h], total.wins[h], Percent(total.wins[h], total.deals[h]));
    }
    // The distribution of the states each decision took up: "states LOW HIGH DEALS" for the
    // deals that took from LOW to HIGH states, and the bucket that holds each percentile.
    const auto& tops = BucketTops();
    long seen = 0;
    std::vector<std::pair<double, std::uint64_t>> percentiles{{PERCENTILE_50, 0},
                                                              {PERCENTILE_99, 0}};
    for (int b = 0; b < STATE_BUCKETS; ++b) {
        if (total.buckets[b] == 0) continue;
        std::printf("states %llu %llu %ld\n",
                    static_cast<unsigned long long>(b == 0 ? 1 : tops[b - 1] + 1),
                    static_cast<unsigned long long>(tops[b]), total.buckets[b]);
        for (auto& [share, top] : percentiles) {
            if (top == 0 && static_cast<double>(seen + total.buckets[b]) >= share * deals) {
                top = tops[b];
            }
        }
        seen += total.buckets[b];
    }
    std::printf("states_median_at_most %llu\n",
                static_cast<unsigned long long>(percentiles[0].second));
    std::printf("states_p99_at_most %llu\n", static_cast<unsigned long long>(percentiles[1].second));
    std::printf("states_max %llu\n", static_cast<unsigned long long>(total.maxStates));
}

}  // namespace

int RunPerfectCensus(const PerfectCensusOptions& options)
{
    const int threads = ThreadsToRun(options.threads);
    const DayRange range(options.firstMillisecond, options.lastMillisecond, PERFECT_CHUNK_MS);
    const Checkpoint checkpoint(options.checkpoint, range);
    std::map<long, ChunkResult> done;
    if (!checkpoint.Load(done)) {
        std::fprintf(stderr, "replay: %s is no checkpoint of this range\n",
                     options.checkpoint.c_str());
        return 1;
    }
    if (!done.empty()) {
        std::fprintf(stderr, "odds: %zu of %ld chunks done already, in %s\n", done.size(),
                     range.chunks, options.checkpoint.c_str());
    }
    std::vector<long> todo;
    for (long chunk = 0; chunk < range.chunks; ++chunk) {
        if (done.count(chunk) == 0) todo.push_back(chunk);
    }

    OrderedDeck deck;
    BuildOrderedDeck(deck);
    std::vector<Decider> deciders(static_cast<std::size_t>(threads));
    std::mutex mutex;
    bool saved = true;
    auto lastSave = std::chrono::steady_clock::now();
    long decided = 0;
    const Timing timing = Timed([&] {
        RunOnThreads(
            threads, static_cast<long>(todo.size()), "odds: perfect play of every deal",
            [&](int thread, long item) {
                const ChunkResult result = DecideChunk(range, todo[static_cast<std::size_t>(item)],
                                                       deck, deciders[static_cast<std::size_t>(thread)]);
                const std::lock_guard<std::mutex> lock(mutex);
                done[todo[static_cast<std::size_t>(item)]] = result;
                for (const long d : result.deals) decided += d;
                if (std::chrono::steady_clock::now() - lastSave >=
                    std::chrono::seconds(options.checkpointSeconds)) {
                    saved = checkpoint.Save(done) && saved;
                    lastSave = std::chrono::steady_clock::now();
                }
            },
            [&](long item) { return DealsInChunk(range, todo[static_cast<std::size_t>(item)]); });
    });
    if (!checkpoint.Save(done) || !saved) {
        std::fprintf(stderr, "replay: cannot write the checkpoint %s\n", options.checkpoint.c_str());
        return 1;
    }

    ChunkResult total;
    for (const auto& [chunk, result] : done) total.Add(result);
    PrintReport(range, total);
    std::printf("threads %d\n", threads);
    std::printf("deals_decided_now %ld\n", decided);
    std::printf("decide_seconds %.3f\n", timing.seconds);
    std::printf("decide_cpu_seconds %.3f\n", timing.cpuSeconds);
    if (decided > 0) {
        std::printf("decide_deals_per_second %.1f\n", static_cast<double>(decided) / timing.seconds);
    }
    return 0;
}

}  // namespace solitario
