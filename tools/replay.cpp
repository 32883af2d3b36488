// Plays games without a window, for tests and analysis.
//   replay (--time HH:MM:SS.mmm | --deck "C1 ... C48") (--clicks [SW]* | --auto)
//   replay --stats N
// A single game prints the deal, every view call, and after each click its outcome and the state.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "core/autoplay.h"
#include "core/game.h"

using namespace solitario;

namespace {

// Returned from main for every rejected command line; a run that plays returns 0.
constexpr int EXIT_USAGE = 2;
constexpr int MS_PER_SECOND = 1000;
constexpr int MS_PER_MINUTE = 60 * MS_PER_SECOND;
constexpr int MS_PER_HOUR = 60 * MS_PER_MINUTE;
constexpr int HOURS_PER_DAY = 24;
constexpr int MINUTES_PER_HOUR = 60;
constexpr int SECONDS_PER_MINUTE = 60;

// Prints each view call as one line, with suits and card codes as plain integers, so a replay's
// output lists every redraw the rules ask for, in order.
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

// The time of day handed to the shuffle; main and RunStats write it before each NewGame, and
// FixedTime reads it during the deal.
TimeOfDay fixedTime{};
TimeOfDay FixedTime() { return fixedTime; }

int Usage(const std::string& message)
{
    std::fprintf(stderr, "replay: %s\n", message.c_str());
    return EXIT_USAGE;
}

// Reads exactly `count` decimal digits and leaves `text` just past them; a non-digit, the
// terminating null included, fails at once, so "7:" fails as a two-digit field while "09" gives 9.
bool ReadDigits(const char*& text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++text) {
        if (*text < '0' || *text > '9') return false;
        value = value * 10 + (*text - '0');
    }
    return true;
}

// Advances even on a mismatch, which is harmless because each caller stops at the first false.
bool Expect(const char*& text, char c) { return *text++ == c; }

// The && chain stops at the first failure, and the final null check rejects trailing text.
// Milliseconds need no upper bound because three digits reach at most 999. "13:05:09.250" gives
// 13, 5, 9 and 250; "24:00:00.000" fails the hour limit.
bool ParseTime(const char* text, TimeOfDay& time)
{
    return ReadDigits(text, 2, time.hour) && Expect(text, ':') &&
           ReadDigits(text, 2, time.minute) && Expect(text, ':') &&
           ReadDigits(text, 2, time.second) && Expect(text, '.') &&
           ReadDigits(text, 3, time.millisecond) && *text == '\0' &&
           time.hour < HOURS_PER_DAY && time.minute < MINUTES_PER_HOUR &&
           time.second < SECONDS_PER_MINUTE;
}

// The seen table is indexed from 1 by suit and rank, hence the extra row and column. Succeeds only
// with exactly DECK_SIZE distinct, valid codes.
bool ParseDeck(const char* text, StockTable& stock)
{
    bool seen[SUIT_COUNT + 1][RANKS_PER_SUIT + 1] = {};
    std::istringstream in(text);
    std::string word;
    std::int16_t row = 0;
    while (in >> word) {
        // Each word must be exactly three digits, so "7" and "0107" are both rejected.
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
        // Pre-increment fills rows 1 to DECK_SIZE, the range the deal printout in main reads.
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
        // Indexed by the enum value, so the names must follow StockOutcome's order.
        static const char* const names[] = {"Nothing", "StockExhausted", "Lost"};
        std::printf("outcome %s\n", names[static_cast<int>(outcome)]);
        PrintState(state);
        return outcome == StockOutcome::Lost;
    }
    const WasteOutcome outcome = PlayWasteCard(state, view);
    // Runs after every waste click, whether or not a card was played, and its answer is printed.
    const bool newPass = StartNewPassIfDue(state, view);
    std::printf("outcome played=%d won=%d newpass=%d\n", outcome.played, outcome.won, newPass);
    PrintState(state);
    return outcome.won;
}

// Deals are reproducible: game g is dealt at g milliseconds after midnight, wrapping after a day,
// so game 3723004 uses 01:02:03.004.
int RunStats(long games)
{
    SetTimeOfDaySource(FixedTime);
    NullView view;
    GameState state;
    long wins = 0;
    long long passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long game = 0; game < games; ++game) {
        const long ms = game % (static_cast<long>(HOURS_PER_DAY) * MS_PER_HOUR);
        fixedTime = {static_cast<int>(ms / MS_PER_HOUR), static_cast<int>(ms / MS_PER_MINUTE % 60),
                     static_cast<int>(ms / MS_PER_SECOND % 60), static_cast<int>(ms % MS_PER_SECOND)};
        NewGame(state, NoPump);
        ClickResult result{false, false};
        while (!result.over) result = ApplyClick(state, view, ChooseAutoClick(state));
        wins += result.won;
        passes += state.passCount;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("games %ld\n", games);
    // main rejects counts below 1, so this division never divides by zero.
    std::printf("win rate %.4f%%\n", 100.0 * wins / games);
    std::printf("mean passes %.3f\n", static_cast<double>(passes) / games);
    std::printf("games per second %.0f\n", games / seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* timeText = nullptr;
    const char* deckText = nullptr;
    const char* clicks = nullptr;
    const char* statsText = nullptr;
    bool autoPlay = false;
    // Options may come in any order; a repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool takesValue = option == "--time" || option == "--deck" ||
                                option == "--clicks" || option == "--stats";
        // Checked before `++i`, so reading the value never goes past argv.
        if (takesValue && i + 1 >= argc) return Usage(option + " needs a value");
        if (option == "--time") timeText = argv[++i];
        else if (option == "--deck") deckText = argv[++i];
        else if (option == "--clicks") clicks = argv[++i];
        else if (option == "--stats") statsText = argv[++i];
        else if (option == "--auto") autoPlay = true;
        else return Usage("unknown argument " + option);
    }

    if (statsText != nullptr) {
        if (timeText || deckText || clicks || autoPlay) return Usage("--stats stands alone");
        char* end = nullptr;
        const long games = std::strtol(statsText, &end, 10);
        // Rejects empty text, trailing characters such as "10x", and counts below 1.
        if (*statsText == '\0' || *end != '\0' || games < 1) return Usage("bad game count");
        return RunStats(games);
    }
    // Comparing the two presence flags catches both a missing choice and a double one.
    if ((timeText != nullptr) == (deckText != nullptr)) return Usage("give --time or --deck");
    if ((clicks != nullptr) == autoPlay) return Usage("give --clicks or --auto");
    // Every character is S or W exactly when the leading run of them covers the whole string; an
    // empty value passes and plays no clicks.
    if (clicks != nullptr && std::strspn(clicks, "SW") != std::strlen(clicks)) {
        return Usage("clicks are S (stock) and W (waste)");
    }

    GameState state;
    if (timeText != nullptr) {
        // The parsed time is stored before the source is set and the deal made, so NewGame sees
        // it.
        if (!ParseTime(timeText, fixedTime)) return Usage("bad time, want HH:MM:SS.mmm");
        SetTimeOfDaySource(FixedTime);
        NewGame(state, NoPump);
    } else {
        StockTable stock;
        if (!ParseDeck(deckText, stock)) return Usage("the deck must be the 48 card codes, once each");
        // The given stock replaces the clock-driven shuffle entirely.
        NewGameWithStock(state, stock);
    }

    std::fputs("deal", stdout);
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) std::printf(" %d", state.stock[row].code);
    std::putchar('\n');

    PrintingView view;
    if (clicks != nullptr) {
        for (const char* c = clicks; *c != '\0'; ++c) {
            PrintedClick(state, view, *c == 'S' ? Click::Stock : Click::Waste);
        }
    } else {
        // Stops at the first click that PrintedClick reports as ending the game.
        while (!PrintedClick(state, view, ChooseAutoClick(state))) {
        }
    }
    return 0;
}
