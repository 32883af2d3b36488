// Plays games without a window, for tests and analysis: one game click by click, its shortest
// winning script, the always-play statistics, and the odds of every deal of the day. The usage
// text below says what each mode prints.
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "analysis/autoplay.h"
#include "analysis/compact_game.h"
#include "analysis/odds.h"
#include "analysis/perfect_census.h"
#include "analysis/solver.h"
#include "core/game.h"
#include "core/time_of_day.h"

using namespace solitario;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr long MAX_THREADS = 256;
constexpr long MAX_CHECKPOINT_SECONDS = 3600;

class PrintingView final : public GameView {
public:
    void RefreshPanel() override { std::puts("RefreshPanel"); }
    void ShowOnWaste(CardCode code) override { std::printf("ShowOnWaste %d\n", code); }
    void ClearWaste() override { std::puts("ClearWaste"); }
    void ShowOnFoundation(Suit suit, CardCode code) override
    {
        std::printf("ShowOnFoundation %d %d\n", suit, code);
    }
    void ClearStock() override { std::puts("ClearStock"); }
    void ShowStockBack() override { std::puts("ShowStockBack"); }
};

TimeOfDay fixedTime{};
TimeOfDay FixedTime() { return fixedTime; }

int Usage(const std::string& message)
{
    std::fprintf(stderr, "replay: %s\n", message.c_str());
    return EXIT_USAGE;
}

bool ReadDigits(const char*& text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++text) {
        if (*text < '0' || *text > '9') return false;
        value = value * 10 + (*text - '0');
    }
    return true;
}

bool Expect(const char*& text, char c) { return *text++ == c; }

bool ParseTime(const char* text, TimeOfDay& time)
{
    return ReadDigits(text, 2, time.hour) && Expect(text, ':') &&
           ReadDigits(text, 2, time.minute) && Expect(text, ':') &&
           ReadDigits(text, 2, time.second) && Expect(text, '.') &&
           ReadDigits(text, 3, time.millisecond) && *text == '\0' &&
           time.hour < HOURS_PER_DAY && time.minute < MINUTES_PER_HOUR &&
           time.second < SECONDS_PER_MINUTE;
}

bool ParseDeck(const char* text, StockTable& stock)
{
    bool seen[SUIT_COUNT + 1][RANKS_PER_SUIT + 1] = {};
    std::istringstream in(text);
    std::string word;
    std::int16_t row = 0;
    while (in >> word) {
        if (word.size() != 3 || word.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const CardCode code = std::stoi(word);
        const DecodedCard card = DecodeCard(code);
        if (card.suit < 1 || card.suit > SUIT_COUNT || card.rank < 1 ||
            card.rank > RANKS_PER_SUIT || seen[card.suit][card.rank] || row == DECK_SIZE) {
            return false;
        }
        seen[card.suit][card.rank] = true;
        stock[++row] = {code, 1};
    }
    return row == DECK_SIZE;
}

void PrintState(const GameState& s)
{
    std::printf("state position=%d shownIndex=%d previousShownIndex=%d drawCount=%d passCount=%d "
                "cardsLeft=%d points=%d passSaved=%d passEnded=%d nextRank=%d,%d,%d,%d\n",
                s.position, s.shownIndex, s.previousShownIndex, s.drawCount, s.passCount,
                s.cardsLeft, s.points, s.passSaved, s.passEnded, s.nextRank[1], s.nextRank[2],
                s.nextRank[3], s.nextRank[4]);
}

// One click, printed. Returns whether the game is over.
bool PrintedClick(GameState& state, GameView& view, Click click)
{
    if (click == Click::Stock) {
        const StockOutcome outcome = TurnStockCards(state, view);
        static const char* const names[] = {"Nothing", "StockExhausted", "Lost"};
        std::printf("outcome %s\n", names[static_cast<int>(outcome)]);
        PrintState(state);
        return outcome == StockOutcome::Lost;
    }
    const WasteOutcome outcome = PlayWasteCard(state, view);
    const bool newPass = StartNewPassIfDue(state, view);
    std::printf("outcome played=%d won=%d newpass=%d\n", outcome.played, outcome.won, newPass);
    PrintState(state);
    return outcome.won;
}

int RunStats(long games)
{
    SetTimeOfDaySource(FixedTime);
    NullView view;
    GameState state;
    long wins = 0;
    long long passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long game = 0; game < games; ++game) {
        fixedTime = TimeOfMillisecond(static_cast<int>(game % MS_PER_DAY));
        NewGame(state, NoPump);
        ClickResult result{false, false};
        while (!result.over) result = ApplyClick(state, view, ChooseAutoClick(state));
        wins += result.won;
        passes += state.passCount;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("games %ld\n", games);
    std::printf("win rate %.4f%%\n", 100.0 * wins / games);
    std::printf("mean passes %.3f\n", static_cast<double>(passes) / games);
    std::printf("games per second %.0f\n", games / seconds);
    return 0;
}

// The options, each taken at most once. A value-taking option keeps its text; a flag keeps "".
struct Options {
    const char* time = nullptr;
    const char* deck = nullptr;
    const char* clicks = nullptr;
    const char* autoPlay = nullptr;
    const char* solve = nullptr;
    const char* stats = nullptr;
    const char* odds = nullptr;
    const char* sample = nullptr;
    const char* from = nullptr;
    const char* to = nullptr;
    const char* threads = nullptr;
    const char* perfectAll = nullptr;
    const char* checkpoint = nullptr;
    const char* checkpointEvery = nullptr;
    const char* help = nullptr;
};

struct KnownOption {
    const char* name;
    bool takesValue;
    const char* Options::*field;
};

constexpr KnownOption KNOWN_OPTIONS[] = {
    {"--time", true, &Options::time},       {"--deck", true, &Options::deck},
    {"--clicks", true, &Options::clicks},   {"--auto", false, &Options::autoPlay},
    {"--solve", false, &Options::solve},    {"--stats", true, &Options::stats},
    {"--odds", false, &Options::odds},      {"--sample", true, &Options::sample},
    {"--from", true, &Options::from},       {"--to", true, &Options::to},
    {"--threads", true, &Options::threads}, {"--help", false, &Options::help},
    {"--perfect-all", false, &Options::perfectAll}, {"--checkpoint", true, &Options::checkpoint},
    {"--checkpoint-every", true, &Options::checkpointEvery},
};

const char USAGE[] = R"(usage:
  replay (--time HH:MM:SS.mmm | --deck "C1 ... C48") (--clicks [SW]* | --auto | --solve)
  replay --stats N
  replay --odds [--sample N] [--from HH:MM:SS.mmm] [--to HH:MM:SS.mmm] [--threads N]
  replay --odds --perfect-all [--checkpoint FILE [--checkpoint-every S]] [--from ...] [--to ...]
               [--threads N]
  replay --help

One game, dealt as the game deals at that time of day, or from the 48 card codes in row order:
  --clicks   plays the given clicks, S on the stock and W on the waste
  --auto     plays whenever the waste card fits or the pass has ended, the stock otherwise
  Both print the deal ("deal" and the 48 codes), every view call, and after each click its
  outcome and the state. Clicks after a lost or won game still go to the rules as given.
  --solve    searches for a shortest winning script and prints, one per line:
               deal C1 ... C48
               winnable 1|0
               clicks SSWW...     (only when winnable: replays to the win with --clicks)
               length N           (only when winnable: the number of clicks)
               passes N           (only when winnable: passes through the stock it takes)
               states N           (states of the game the search took up)

--stats N   plays N deals with --auto, at the milliseconds 0, 1, 2, ... of the day, and prints
            the games, the win rate, the mean passes started and the games per second.

--odds      the odds of every deal the clock deals from --from to --to, both included (the
            whole day by default). Prints "key value" lines: the milliseconds, the distinct
            deals, the wins of always-play over every deal, the wins of perfect play over a
            uniform sample of --sample deals (40000 by default, all of them when N is at least
            the number of deals) with its 95 % Wilson interval; one "hour" line per hour of the
            day ("hour H" then key value pairs; a deal belongs to the hour of its first
            millisecond); "always_passes P N" and "perfect_passes P N" lines, the number of wins
            that took P passes; and timing lines. Uses --threads threads (all cores by default)
            and reports progress on standard error when it runs long.
  --perfect-all  decides every deal of the range for perfect play instead, exactly (no
            always-play, no sample). Prints the milliseconds, the deals, "perfect_wins",
            "perfect_win_percent", an "hour" line per hour, "states LOW HIGH N" lines (N deals
            took LOW to HIGH states to decide), the buckets holding the median and the 99th
            percentile, the most states, and timing lines. With --checkpoint FILE it keeps the
            work done in FILE (replaced whole every S seconds, 5 by default, 0 after every
            chunk of ten seconds of the day) and, started again with the
            same FILE and range, goes on where it was; the figures come out as if it had run
            through. Exit code 1 if FILE belongs to another range or cannot be written.

Malformed arguments: one line on standard error, exit code 2.
)";

// A count of digits only: no sign, no blank, nothing the type cannot hold, at least 1.
bool ParseCount(const char* text, long maximum, long& value)
{
    if (*text == '\0') return false;
    value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        const int digit = *text - '0';
        if (value > (maximum - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return value >= 1;
}

void PrintDeal(const GameState& state)
{
    std::fputs("deal", stdout);
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) std::printf(" %d", state.stock[row].code);
    std::putchar('\n');
}

int RunSolve(const GameState& state)
{
    Solver solver;
    const Solution solution = solver.Solve(state.stock);
    PrintDeal(state);
    std::printf("winnable %d\n", solution.found ? 1 : 0);
    if (solution.found) {
        std::printf("clicks %s\n", solution.clicks.c_str());
        std::printf("length %zu\n", solution.clicks.size());
        std::printf("passes %d\n", ScriptPasses(MakeCompactDeal(state.stock), solution.clicks));
    }
    std::printf("states %llu\n", static_cast<unsigned long long>(solution.states));
    return 0;
}

int RunOddsOptions(const Options& options)
{
    OddsOptions odds;
    long value = 0;
    if (options.sample != nullptr) {
        if (!ParseCount(options.sample, LONG_MAX, value)) return Usage("bad sample size");
        odds.sample = value;
    }
    if (options.threads != nullptr) {
        if (!ParseCount(options.threads, MAX_THREADS, value)) return Usage("bad thread count");
        odds.threads = static_cast<int>(value);
    }
    TimeOfDay time{};
    if (options.from != nullptr) {
        if (!ParseTime(options.from, time)) return Usage("bad --from time, want HH:MM:SS.mmm");
        odds.firstMillisecond = MillisecondOfDay(time);
    }
    if (options.to != nullptr) {
        if (!ParseTime(options.to, time)) return Usage("bad --to time, want HH:MM:SS.mmm");
        odds.lastMillisecond = MillisecondOfDay(time);
    }
    if (odds.lastMillisecond < odds.firstMillisecond) return Usage("--to comes before --from");
    if (options.perfectAll != nullptr) {
        if (options.sample != nullptr) return Usage("--perfect-all decides every deal: no --sample");
        PerfectCensusOptions census;
        census.threads = odds.threads;
        census.firstMillisecond = odds.firstMillisecond;
        census.lastMillisecond = odds.lastMillisecond;
        if (options.checkpoint != nullptr) census.checkpoint = options.checkpoint;
        if (options.checkpointEvery != nullptr) {
            if (options.checkpoint == nullptr) return Usage("--checkpoint-every needs --checkpoint");
            // A count of seconds, 0 included.
            if (std::strcmp(options.checkpointEvery, "0") != 0 &&
                !ParseCount(options.checkpointEvery, MAX_CHECKPOINT_SECONDS, value)) {
                return Usage("bad --checkpoint-every seconds");
            }
            census.checkpointSeconds =
                std::strcmp(options.checkpointEvery, "0") == 0 ? 0 : static_cast<int>(value);
        }
        return RunPerfectCensus(census);
    }
    if (options.checkpoint != nullptr || options.checkpointEvery != nullptr) {
        return Usage("--checkpoint goes with --perfect-all");
    }
    return RunOdds(odds);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const KnownOption* known = nullptr;
        for (const KnownOption& candidate : KNOWN_OPTIONS) {
            if (option == candidate.name) known = &candidate;
        }
        if (known == nullptr) return Usage("unknown argument " + option);
        if (options.*known->field != nullptr) return Usage(option + " given twice");
        if (known->takesValue && i + 1 >= argc) return Usage(option + " needs a value");
        options.*known->field = known->takesValue ? argv[++i] : "";
    }
    if (options.help != nullptr) {
        std::fputs(USAGE, stdout);
        return 0;
    }

    const bool oddsOption = options.sample || options.from || options.to || options.threads ||
                            options.perfectAll || options.checkpoint || options.checkpointEvery;
    const bool gameOption = options.time || options.deck || options.clicks || options.autoPlay ||
                            options.solve;
    if (options.stats != nullptr) {
        if (gameOption || options.odds || oddsOption) return Usage("--stats stands alone");
        long games = 0;
        if (!ParseCount(options.stats, LONG_MAX, games)) return Usage("bad game count");
        return RunStats(games);
    }
    if (options.odds != nullptr) {
        if (gameOption) return Usage("--odds takes only its own options (see --help)");
        return RunOddsOptions(options);
    }
    if (oddsOption) return Usage("--sample, --from, --to, --threads, --perfect-all and --checkpoint go with --odds");
    if ((options.time != nullptr) == (options.deck != nullptr)) {
        return Usage("give --time or --deck");
    }
    const int ways = (options.clicks != nullptr) + (options.autoPlay != nullptr) +
                     (options.solve != nullptr);
    if (ways != 1) {
        return Usage("give --clicks, --auto or --solve");
    }
    const char* clicks = options.clicks;
    if (clicks != nullptr && std::strspn(clicks, "SW") != std::strlen(clicks)) {
        return Usage("clicks are S (stock) and W (waste)");
    }

    GameState state;
    if (options.time != nullptr) {
        if (!ParseTime(options.time, fixedTime)) return Usage("bad time, want HH:MM:SS.mmm");
        SetTimeOfDaySource(FixedTime);
        NewGame(state, NoPump);
    } else {
        StockTable stock;
        if (!ParseDeck(options.deck, stock)) {
            return Usage("the deck must be the 48 card codes, once each");
        }
        NewGameWithStock(state, stock);
    }
    if (options.solve != nullptr) return RunSolve(state);

    PrintDeal(state);
    PrintingView view;
    if (clicks != nullptr) {
        for (const char* c = clicks; *c != '\0'; ++c) {
            PrintedClick(state, view, ClickOfLetter(*c));
        }
    } else {
        while (!PrintedClick(state, view, ChooseAutoClick(state))) {
        }
    }
    return 0;
}
