// Plays games without a window, for tests and analysis: one game click by click, its shortest
// winning script, the always-play statistics, and the odds of every deal of the day. The usage
// text below says what each mode prints.
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/census_work.h"
#include "analysis/command_line.h"
#include "analysis/odds.h"
#include "analysis/perfect_census.h"
#include "core/game.h"
#include "core/time_of_day.h"
#include "solver/autoplay.h"
#include "solver/compact_game.h"
#include "solver/solver.h"

using namespace solitario;

namespace {

// Bounds --checkpoint-every: RunOddsOptions accepts 0 to 3600 seconds between rewrites of the
// checkpoint file.
constexpr int MAX_CHECKPOINT_SECONDS = 3600;

// Stands in for the window by printing each view call as a line named after the method, with card
// codes and suits as plain integers, so the --clicks and --auto output records every drawing
// request in order.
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

// Holds the time parsed from --time; FixedTime hands it to SetTimeOfDaySource, so NewGame deals as
// the game would at that moment of the day.
TimeOfDay fixedTime{};
TimeOfDay FixedTime() { return fixedTime; }

// Accepts exactly DECK_SIZE words of three decimal digits, each decoding to a suit from 1 to
// SUIT_COUNT and a rank from 1 to RANKS_PER_SUIT, with no card repeated, and stores them in stock
// rows 1 to DECK_SIZE; any other input returns false.
bool ParseDeck(const char* text, StockTable& stock)
{
    // Indexed by suit and rank as they decode, from 1 upward, hence the extra row and column.
    bool seen[SUIT_COUNT + 1][RANKS_PER_SUIT + 1] = {};
    std::istringstream in(text);
    std::string word;
    std::int16_t row = 0;
    while (in >> word) {
        // Only digits can reach std::stoi, so it cannot throw; a sign, letter or other length is
        // refused here.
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
        // Pre-increment fills rows 1 to DECK_SIZE and leaves row 0 untouched, the same rows
        // PrintDeal reads.
        stock[++row] = {code, 1};
    }
    // Fewer words than DECK_SIZE fail here.
    return row == DECK_SIZE;
}

// Prints the whole state after each click, with nextRank shown for suits 1 to 4, so a replay can
// be compared line by line.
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
    // The names are indexed by the StockOutcome value, so their order has to follow the enum's; a
    // stock click ends the game only when it loses.
    if (click == Click::Stock) {
        const StockOutcome outcome = TurnStockCards(state, view);
        static const char* const names[] = {"Nothing", "StockExhausted", "Lost"};
        std::printf("outcome %s\n", names[static_cast<int>(outcome)]);
        PrintState(state);
        return outcome == StockOutcome::Lost;
    }
    // A new pass is started, if due, right after the waste play, so the printed state already
    // shows it; a waste click ends the game only when it wins.
    const WasteOutcome outcome = PlayWasteCard(state, view);
    const bool newPass = StartNewPassIfDue(state, view);
    std::printf("outcome played=%d won=%d newpass=%d\n", outcome.played, outcome.won, newPass);
    PrintState(state);
    return outcome.won;
}

// Run calls this only with games of at least 1, as --stats is read from 1 to LONG_MAX.
int RunStats(long games)
{
    const AutoPlayRun run = AutoPlayEachMillisecond(0, games);
    std::printf("games %ld\n", run.games);
    std::printf("win rate %.4f%%\n", Percent(run.wins, run.games));
    std::printf("mean passes %.3f\n", static_cast<double>(run.passes) / run.games);
    std::printf("games per second %.0f\n", run.games / run.seconds);
    return 0;
}

// Each option and whether it takes a value: one game, the statistics, the odds and their census.
const std::vector<CommandLine::Option> OPTIONS = {
    {"--time", true},    {"--deck", true},         {"--clicks", true},
    {"--auto", false},   {"--solve", false},       {"--stats", true},
    {"--odds", false},   {"--sample", true},       {"--from", true},
    {"--to", true},      {"--threads", true},      {"--perfect-all", false},
    {"--checkpoint", true},                        {"--checkpoint-every", true},
};

// The modes and checks described here are the ones Run and RunOddsOptions enforce, so a change to
// either has to be mirrored in this text.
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

// Prints rows 1 to DECK_SIZE in row order, the order in which --deck reads a deal.
void PrintDeal(const GameState& state)
{
    std::fputs("deal", stdout);
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) std::printf(" %d", state.stock[row].code);
    std::putchar('\n');
}

// The pass count is found by replaying the winning script on the compact form of the same deal;
// the state count is printed whether or not a win was found.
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

// The range starts out as OddsOptions' defaults, the whole day, before --from and --to are read,
// and is then turned back into milliseconds. --threads is read from 1, so the default 0 (one per
// core) survives only when the option is absent.
int RunOddsOptions(CommandLine& line)
{
    OddsOptions odds;
    TimeOfDay from = TimeOfMillisecond(odds.firstMillisecond);
    TimeOfDay to = TimeOfMillisecond(odds.lastMillisecond);
    if (!line.Number("--sample", 1, MAX_DEALS, odds.sample) ||
        !line.Number("--threads", 1, MAX_THREADS, odds.threads) || !line.Time("--from", from) ||
        !line.Time("--to", to)) {
        return line.ExitCode();
    }
    odds.firstMillisecond = MillisecondOfDay(from);
    odds.lastMillisecond = MillisecondOfDay(to);
    // Equal times are allowed: a range of a single millisecond.
    if (odds.lastMillisecond < odds.firstMillisecond) return line.Refuse("--to comes before --from");
    if (line.Has("--perfect-all")) {
        // The census decides every deal, so a sample size makes no sense with it and is refused.
        if (line.Has("--sample")) return line.Refuse("--perfect-all decides every deal: no --sample");
        if (line.Has("--checkpoint-every") && !line.Has("--checkpoint")) {
            return line.Refuse("--checkpoint-every needs --checkpoint");
        }
        PerfectCensusOptions census;
        census.threads = odds.threads;
        census.firstMillisecond = odds.firstMillisecond;
        census.lastMillisecond = odds.lastMillisecond;
        if (line.Has("--checkpoint")) census.checkpoint = line.Text("--checkpoint");
        // Read only in the census branch, so its 0 to 3600 range is checked only when it can
        // apply.
        if (!line.Number("--checkpoint-every", 0, MAX_CHECKPOINT_SECONDS, census.checkpointSeconds)) {
            return line.ExitCode();
        }
        return RunPerfectCensus(census);
    }
    // Outside --perfect-all there is no checkpoint, so either checkpoint option is refused rather
    // than ignored.
    if (line.Has("--checkpoint") || line.Has("--checkpoint-every")) {
        return line.Refuse("--checkpoint goes with --perfect-all");
    }
    return RunOdds(odds);
}

// Picks the mode in a fixed order, --stats, then --odds, then a single game, and refuses any
// option that belongs to another mode; each refusal's exit code comes from line.Refuse.
int Run(CommandLine& line)
{
    const auto any = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (line.Has(name)) return true;
        }
        return false;
    };
    const bool oddsOption = any({"--sample", "--from", "--to", "--threads", "--perfect-all",
                                 "--checkpoint", "--checkpoint-every"});
    const bool gameOption = any({"--time", "--deck", "--clicks", "--auto", "--solve"});
    if (line.Has("--stats")) {
        if (gameOption || line.Has("--odds") || oddsOption) return line.Refuse("--stats stands alone");
        long games = 0;
        if (!line.Number("--stats", 1, LONG_MAX, games)) return line.ExitCode();
        return RunStats(games);
    }
    if (line.Has("--odds")) {
        if (gameOption) return line.Refuse("--odds takes only its own options (see --help)");
        return RunOddsOptions(line);
    }
    if (oddsOption) {
        return line.Refuse(
            "--sample, --from, --to, --threads, --perfect-all and --checkpoint go with --odds");
    }
    // Equal answers mean both or neither were given; exactly one deal source is needed.
    if (line.Has("--time") == line.Has("--deck")) return line.Refuse("give --time or --deck");
    // The bools add up to the number of play modes given, which must be exactly one.
    if (line.Has("--clicks") + line.Has("--auto") + line.Has("--solve") != 1) {
        return line.Refuse("give --clicks, --auto or --solve");
    }
    const char* clicks = line.Text("--clicks");
    // strspn equals strlen only when every letter is S or W; an empty --clicks passes and plays no
    // click.
    if (clicks != nullptr && std::strspn(clicks, "SW") != std::strlen(clicks)) {
        return line.Refuse("clicks are S (stock) and W (waste)");
    }

    GameState state;
    if (line.Has("--time")) {
        // The time must be stored before the source is installed and NewGame deals, or the deal
        // would come from the default time.
        if (!line.Time("--time", fixedTime)) return line.ExitCode();
        SetTimeOfDaySource(FixedTime);
        NewGame(state, NoPump);
    } else {
        StockTable stock;
        if (!ParseDeck(line.Text("--deck"), stock)) {
            return line.Refuse("the deck must be the 48 card codes, once each");
        }
        NewGameWithStock(state, stock);
    }
    // Solve prints its own deal line, so it returns before the one below.
    if (line.Has("--solve")) return RunSolve(state);

    PrintDeal(state);
    PrintingView view;
    if (clicks != nullptr) {
        // Each letter is played even after the game has ended, as the usage says, so the return of
        // PrintedClick is not looked at.
        for (const char* c = clicks; *c != '\0'; ++c) {
            PrintedClick(state, view, ClickOfLetter(*c));
        }
    } else {
        // Loops until PrintedClick reports a lost or won game; ChooseAutoClick picks each click.
        while (!PrintedClick(state, view, ChooseAutoClick(state))) {
        }
    }
    return 0;
}

}  // namespace

// A command line that does not parse ends here with the exit code CommandLine gives.
int main(int argc, char** argv)
{
    CommandLine line("replay", USAGE, OPTIONS);
    if (!line.Parse(argc, argv)) return line.ExitCode();
    return Run(line);
}
