/*
 * Turns the player's record into its line-based text and back, and keeps it up to date as games
 * are handed in. PlayerRecord::Add shapes each ended game and drops it as a duplicate when
 * SameGame matches a kept one. Otherwise it counts the game into the Tally, appends it and trims
 * the oldest past MAX_KEPT_GAMES. FormatRecord writes the magic line, the totals line, one line
 * per game and the fin line. ParseRecord splits the text into lines and words, checks every field,
 * then checks that the kept games agree with the totals before filling the record through its
 * friend access. Calendar arithmetic on day numbers serves deal moments, duplicate checks and ISO
 * weeks, and the summary, weekly rates and CSV are read from the kept games.
 */
#include "pista/game_record.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <utility>

#include "core/clock.h"

namespace solitario::pista {
namespace {

// The first line is this text followed by the version digits, e.g. "Pista registro 1"; ParseRecord
// matches it as a prefix.
constexpr const char* MAGIC = "Pista registro ";
constexpr const char* UTF8_MARK = "\xEF\xBB\xBF";  // the mark Notepad may put before the text
constexpr std::size_t VERSION_DIGITS = 9;           // more would not fit an int: newer anyway
constexpr const char* TOTALS_WORD = "totales";
constexpr const char* GAME_WORD = "partida";
constexpr const char* END_WORD = "fin";
constexpr const char* NO_MARK = "-";
constexpr const char* NO_DEAL = "?";
// Caps every totals count on read, and the games and duplicates counters in Add, so no increment
// can overflow an int.
constexpr int MAX_TOTAL = 2000000000;  // any count of a lifetime, well inside an int

constexpr int MIN_YEAR = 1970;
constexpr int MAX_YEAR = 9999;
constexpr int MONTHS_PER_YEAR = 12;
constexpr int DAYS_PER_WEEK = 7;
constexpr int THURSDAY_FROM_MONDAY = 3;
constexpr std::size_t MARK_DIGITS = 16;
constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ULL;
constexpr std::uint64_t FNV_PRIME = 1099511628211ULL;
constexpr unsigned BYTE_BITS = 8;
constexpr unsigned NIBBLE_BITS = 4;
constexpr std::uint64_t NIBBLE = 0xF;

constexpr char CSV_SEPARATOR = ';';
constexpr const char* CSV_LINE_END = "\r\n";

// Fields of a game line, after its first word.
enum GameField : std::size_t {
    // Indices into Words(line), where index 0 is the word partida. The deal's moment takes two
    // words because MomentText holds a space, so DEALT_FIELD + 1 is its time of day.
    DAY_FIELD = 1,
    RESULT_FIELD,
    CLICKS_FIELD,
    SECONDS_FIELD,
    PISTA_FIELD,
    SEEN_FIELD,
    MARK_FIELD,
    DEALT_FIELD,
};
// With DEALT_FIELD at 8, a game line is 9 words when the deal is '?' and 10 when it holds a day
// and a time.
constexpr std::size_t GAME_WORDS_WITHOUT_DEAL = DEALT_FIELD + 1;  // '?'
constexpr std::size_t GAME_WORDS_WITH_DEAL = DEALT_FIELD + 2;     // a day and a time

// The totals line's keys, in their order, and where each count lives.
struct TotalKey {
    const char* word;
    int Tally::*count;
};
// TotalsLine and TotalsOfWords both walk this table, so the order written is the order demanded on
// read, and Tally::operator== compares the same ten counts. A count added to Tally but not here is
// neither saved nor compared.
constexpr TotalKey TOTAL_KEYS[] = {
    {"partidas", &Tally::games},
    {"ganadas", &Tally::wins},
    {"perdidas", &Tally::losses},
    {"abandonadas", &Tally::abandoned},
    {"a_medias", &Tally::metMidGame},
    {"con_pista", &Tally::followed},
    {"ganadas_con_pista", &Tally::winsFollowed},
    {"repetidas", &Tally::duplicatesIgnored},
    {"racha", &Tally::currentStreak},
    {"mejor_racha", &Tally::bestStreak},
};
constexpr std::size_t TOTAL_KEY_COUNT = sizeof TOTAL_KEYS / sizeof TOTAL_KEYS[0];

// An out-of-range enum value falls through to the abandoned word. OutcomeOfWord reverses this by
// trying each of the three outcomes.
const char* OutcomeWord(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Won: return "ganada";
    case Outcome::Lost: return "perdida";
    case Outcome::Abandoned: break;
    }
    return "abandonada";
}

std::optional<Outcome> OutcomeOfWord(const std::string& word)
{
    for (const Outcome outcome : {Outcome::Won, Outcome::Lost, Outcome::Abandoned}) {
        if (word == OutcomeWord(outcome)) return outcome;
    }
    return std::nullopt;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Expects a month of 1..12; ValidDay checks the month first, so this never indexes outside DAYS.
int DaysInMonth(int year, int month)
{
    constexpr int DAYS[MONTHS_PER_YEAR] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? DAYS[1] + 1 : DAYS[month - 1];
}

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar (H. Hinnant's algorithm).
long long DaysFromCivil(CalendarDay d)
{
    // Counts January and February as the end of the previous year, so a leap day falls last in the
    // shifted year. The era division rounds down for negative years.
    const long long year = d.month <= 2 ? d.year - 1 : d.year;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDay CivilFromDays(long long days)
{
    // The inverse of DaysFromCivil: 0 gives 1970-01-01 and -1 gives 1969-12-31. DealMomentBefore
    // relies on this to step back a day across a month or year.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// 1 for Monday .. 7 for Sunday; 1970-01-01 was a Thursday.
int IsoWeekday(long long days)
{
    // For days = 0: (0 + 3) % 7 = 3, plus 1 gives 4, Thursday. The added DAYS_PER_WEEK keeps
    // negative day numbers within 0..6.
    constexpr long long THURSDAY_OFFSET = 3;
    return static_cast<int>(((days + THURSDAY_OFFSET) % DAYS_PER_WEEK + DAYS_PER_WEEK) % DAYS_PER_WEEK) + 1;
}

std::string Padded(int value, std::size_t width)
{
    std::string text = std::to_string(value);
    // Only pads: a value already as wide or wider is returned unchanged, so 2024 padded to 2 stays
    // 2024.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

bool AllDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A count as the record writes it: digits, no sign, no leading zero, at most `maximum`.
std::optional<int> Count(const std::string& word, int maximum)
{
    // "42" passes. "042" is refused because it reads as 42 but writes back as "42". "-3" is
    // refused because from_chars accepts the sign but AllDigits does not. An empty word, or
    // anything above maximum or beyond an int, is refused too.
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop != end || !AllDigits(word) || value > maximum) return std::nullopt;
    if (std::to_string(value) != word) return std::nullopt;
    return value;
}

std::optional<int> FixedDigits(const std::string& text, std::size_t at, std::size_t width)
{
    // Callers check the text's length first, so at is always inside it.
    const std::string digits = text.substr(at, width);
    if (digits.size() != width || !AllDigits(digits)) return std::nullopt;
    return std::stoi(digits);
}

std::optional<CalendarDay> DayOfText(const std::string& text)
{
    // YYYY-MM-DD
    constexpr std::size_t LENGTH = 10, MONTH_AT = 5, DAY_AT = 8, YEAR_WIDTH = 4, WIDTH = 2;
    // "2024-02-30" passes the shape and digit checks, but ValidDay refuses it because February
    // 2024 has 29 days.
    if (text.size() != LENGTH || text[MONTH_AT - 1] != '-' || text[DAY_AT - 1] != '-') return std::nullopt;
    const auto year = FixedDigits(text, 0, YEAR_WIDTH);
    const auto month = FixedDigits(text, MONTH_AT, WIDTH);
    const auto day = FixedDigits(text, DAY_AT, WIDTH);
    if (!year || !month || !day) return std::nullopt;
    const CalendarDay calendarDay{*year, *month, *day};
    if (!ValidDay(calendarDay)) return std::nullopt;
    return calendarDay;
}

std::optional<int> MillisecondOfText(const std::string& text)
{
    // HH:MM:SS.mmm
    constexpr std::size_t LENGTH = 12, MINUTE_AT = 3, SECOND_AT = 6, MS_AT = 9, WIDTH = 2, MS_WIDTH = 3;
    if (text.size() != LENGTH || text[MINUTE_AT - 1] != ':' || text[SECOND_AT - 1] != ':' || text[MS_AT - 1] != '.') {
        return std::nullopt;
    }
    const auto hour = FixedDigits(text, 0, WIDTH);
    const auto minute = FixedDigits(text, MINUTE_AT, WIDTH);
    const auto second = FixedDigits(text, SECOND_AT, WIDTH);
    const auto ms = FixedDigits(text, MS_AT, MS_WIDTH);
    if (!hour || !minute || !second || !ms) return std::nullopt;
    // Milliseconds need no bound, since three digits stay within 0..999. "23:59:59.999" sums to
    // the last millisecond of the day.
    if (*hour >= HOURS_PER_DAY || *minute >= MINUTES_PER_HOUR || *second >= SECONDS_PER_MINUTE) return std::nullopt;
    return *hour * MS_PER_HOUR + *minute * MS_PER_MINUTE + *second * MS_PER_SECOND + *ms;
}

bool ValidMark(const std::string& mark)
{
    // Accepts exactly what Fnv::Hex writes: 16 digits, lower-case only, so upper-case hex is
    // refused on read.
    if (mark.size() != MARK_DIGITS) return false;
    for (const char c : mark) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// 64-bit FNV-1a: each byte is XORed in, then the hash is multiplied by the prime. EndMark and
// LineMark both use it, so changing it changes every mark, and games in a saved record would stop
// matching new ones.
class Fnv {
public:
    void Add(std::uint64_t value, unsigned bytes)
    {
        for (unsigned i = 0; i < bytes; ++i) {
            // Bytes go in low byte first whatever the machine's byte order, so a value hashes the
            // same everywhere. bytes sets how many low bytes count.
            hash_ ^= (value >> (i * BYTE_BITS)) & 0xFF;
            hash_ *= FNV_PRIME;
        }
    }
    void Add(const std::string& text)
    {
        for (const char c : text) Add(static_cast<unsigned char>(c), 1);
    }
    std::string Hex() const
    {
        std::string hex(MARK_DIGITS, '0');
        for (std::size_t i = 0; i < MARK_DIGITS; ++i) {
            // Most significant nibble first, zero-padded to 16 digits, so the result always passes
            // ValidMark.
            hex[MARK_DIGITS - 1 - i] = "0123456789abcdef"[(hash_ >> (i * NIBBLE_BITS)) & NIBBLE];
        }
        return hex;
    }

private:
    std::uint64_t hash_ = FNV_OFFSET;
};

// A mark the line can hold: one made by EndMark as it is, any other text through the same hash
// (the same text, the same mark).
std::string LineMark(const std::string& mark)
{
    // An empty mark stays empty and is written as '-'. A mark already of the right shape is kept,
    // so an EndMark round-trips unchanged. Any other text hashes to 16 hex digits, so every mark
    // kept fits a game line.
    if (mark.empty() || ValidMark(mark)) return mark;
    Fnv fnv;
    fnv.Add(mark);
    return fnv.Hex();
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    // Splits at every single space. at <= size adds a last word even when it is empty, so "" gives
    // one empty word and "a  b" gives "a", "", "b". A trailing space adds an empty word that
    // changes the word count.
    while (at <= line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::string GameLine(const PlayedGame& game)
{
    // The field order must match GameField. The mark is written as given, so games must carry a
    // mark already shaped, as Add and GameOfWords leave it.
    std::string line = std::string(GAME_WORD) + " " + DayText(game.ended) + " " + OutcomeWord(game.outcome) + " " +
                       std::to_string(game.clicks) + " " + std::to_string(game.seconds) + " " +
                       (game.followed ? "con" : "sin") + " " + (game.metMidGame ? "medio" : "inicio") + " " +
                       (game.endMark.empty() ? NO_MARK : game.endMark) + " " +
                       (game.dealt ? MomentText(*game.dealt) : NO_DEAL);
    return line + "\n";
}

std::optional<PlayedGame> GameOfWords(const std::vector<std::string>& words)
{
    // Any single field out of shape or range refuses the whole line.
    if (words.size() != GAME_WORDS_WITHOUT_DEAL && words.size() != GAME_WORDS_WITH_DEAL) return std::nullopt;
    if (words[0] != GAME_WORD) return std::nullopt;
    PlayedGame game;
    const auto ended = DayOfText(words[DAY_FIELD]);
    const auto outcome = OutcomeOfWord(words[RESULT_FIELD]);
    const auto clicks = Count(words[CLICKS_FIELD], MAX_GAME_CLICKS);
    const auto seconds = Count(words[SECONDS_FIELD], MAX_GAME_SECONDS);
    if (!ended || !outcome || !clicks || !seconds) return std::nullopt;
    game.ended = *ended;
    game.outcome = *outcome;
    game.clicks = *clicks;
    game.seconds = *seconds;

    const std::string& pista = words[PISTA_FIELD];
    const std::string& seen = words[SEEN_FIELD];
    if ((pista != "con" && pista != "sin") || (seen != "inicio" && seen != "medio")) return std::nullopt;
    game.followed = pista == "con";
    game.metMidGame = seen == "medio";

    const std::string& mark = words[MARK_FIELD];
    // A mark read back must already be 16 lower-case hex digits; LineMark's hashing applies only
    // to marks handed to Add.
    if (mark != NO_MARK && !ValidMark(mark)) return std::nullopt;
    if (mark != NO_MARK) game.endMark = mark;

    // A 9-word line must end with '?'; a 10-word line carries the deal's day and then its time of
    // day.
    if (words.size() == GAME_WORDS_WITHOUT_DEAL) {
        if (words[DEALT_FIELD] != NO_DEAL) return std::nullopt;
        return game;
    }
    const auto dealtDay = DayOfText(words[DEALT_FIELD]);
    const auto dealtMs = MillisecondOfText(words[DEALT_FIELD + 1]);
    if (!dealtDay || !dealtMs) return std::nullopt;
    game.dealt = DealMoment{*dealtDay, *dealtMs};
    return game;
}

std::string TotalsLine(const Tally& totals)
{
    std::string line = TOTALS_WORD;
    // Each key is followed by its count, e.g. "totales partidas 3 ganadas 2 ...".
    for (const TotalKey& key : TOTAL_KEYS) line += std::string(" ") + key.word + " " + std::to_string(totals.*key.count);
    return line + "\n";
}

std::optional<Tally> TotalsOfWords(const std::vector<std::string>& words)
{
    // Ten keys, each with its count, plus the first word make 21 words, with keys in TOTAL_KEYS
    // order.
    if (words.size() != 1 + 2 * TOTAL_KEY_COUNT || words[0] != TOTALS_WORD) return std::nullopt;
    Tally totals;
    for (std::size_t k = 0; k < TOTAL_KEY_COUNT; ++k) {
        if (words[1 + 2 * k] != TOTAL_KEYS[k].word) return std::nullopt;
        const auto count = Count(words[2 + 2 * k], MAX_TOTAL);
        if (!count) return std::nullopt;
        totals.*TOTAL_KEYS[k].count = *count;
    }
    const Tally& t = totals;
    // Summed in long long so three counts of up to MAX_TOTAL each cannot overflow before the
    // comparison.
    const long long ended = static_cast<long long>(t.wins) + t.losses + t.abandoned;
    // partidas 10 with 6 won, 3 lost and 1 abandoned agrees. partidas 10 with only 9 ended is
    // refused, as is a streak above the best or a best streak above the wins.
    const bool agree = ended == t.games && t.metMidGame <= t.games &&
                       t.followed <= t.games && t.winsFollowed <= t.wins && t.winsFollowed <= t.followed &&
                       t.currentStreak <= t.bestStreak && t.bestStreak <= t.wins;
    if (!agree) return std::nullopt;
    return totals;
}

// Whether two of the games are one (SameGame), without weighing every pair: a deal's moment twice,
// or a mark twice where one of the two has no deal's moment.
bool HoldsTwice(const std::deque<PlayedGame>& games)
{
    // A pair of day number and millisecond stands for each deal's moment; failing to insert one
    // means two games share a moment.
    std::set<std::pair<long long, int>> deals;
    std::map<std::string, std::pair<int, bool>> marks;  // games with the mark, and whether one has no deal
    for (const PlayedGame& game : games) {
        if (game.dealt && !deals.insert({DaysFromCivil(game.dealt->day), game.dealt->millisecond}).second) return true;
        if (game.endMark.empty()) continue;
        // A repeated mark counts only when at least one of its games lacks a deal, because
        // SameGame compares marks only then. Two dealt games with equal marks but different
        // moments are two games.
        auto& [count, undealt] = marks[game.endMark];
        ++count;
        undealt = undealt || !game.dealt;
        if (count > 1 && undealt) return true;
    }
    return false;
}

// Whether the games kept can be the last of the totals: as many as the totals allow, no count
// of theirs above the totals', and the streak that ends with them the one the totals say.
bool KeptAgree(const std::deque<PlayedGame>& games, const Tally& totals)
{
    // When totals.games is 7000, exactly 5000 games must be kept; when it is 12, exactly 12.
    if (games.size() != std::min<std::size_t>(static_cast<std::size_t>(totals.games), MAX_KEPT_GAMES)) {
        return false;
    }
    if (HoldsTwice(games)) return false;
    Tally kept;
    // Counting the kept games alone gives their own counts and streaks, which the totals must
    // cover.
    for (const PlayedGame& game : games) kept.Count(game);
    if (kept.wins > totals.wins || kept.losses > totals.losses || kept.abandoned > totals.abandoned ||
        kept.metMidGame > totals.metMidGame || kept.followed > totals.followed ||
        kept.winsFollowed > totals.winsFollowed || kept.bestStreak > totals.bestStreak) {
        return false;
    }
    // The streak reaches past the games kept only when every one of them is a win.
    return kept.currentStreak == static_cast<int>(games.size()) ? totals.currentStreak >= kept.currentStreak
                                                               : totals.currentStreak == kept.currentStreak;
}

RecordRead Refused(RecordVerdict verdict, int line)
{
    RecordRead read;
    read.verdict = verdict;
    read.line = line;
    // A newer file gets its own message and no line number. Any other refusal names its line when
    // line is above 0.
    if (verdict == RecordVerdict::Newer) {
        read.message = L"El registro de partidas es de una versi\u00F3n m\u00E1s nueva de Pista: no se lee ni se toca.";
    } else {
        read.message = L"El registro de partidas de Pista no se entiende";
        if (line > 0) read.message += L" (l\u00EDnea " + std::to_wstring(line) + L")";
        read.message += L".";
    }
    return read;
}

std::wstring Counted(int count, const wchar_t* one, const wchar_t* many)
{
    // The singular form is used only for exactly 1, so 0 reads as plural.
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

}  // namespace

bool ValidDay(CalendarDay day)
{
    // The month is checked before DaysInMonth indexes its table; && stops at the first test that
    // fails.
    return day.year >= MIN_YEAR && day.year <= MAX_YEAR && day.month >= 1 && day.month <= MONTHS_PER_YEAR &&
           day.day >= 1 && day.day <= DaysInMonth(day.year, day.month);
}

std::string DayText(CalendarDay day)
{
    constexpr std::size_t YEAR_WIDTH = 4, WIDTH = 2;
    return Padded(day.year, YEAR_WIDTH) + "-" + Padded(day.month, WIDTH) + "-" + Padded(day.day, WIDTH);
}

std::string MomentText(const DealMoment& moment)
{
    constexpr std::size_t WIDTH = 2, MS_WIDTH = 3;
    const int ms = moment.millisecond;
    // Splits the millisecond of the day into hours, minutes, seconds and milliseconds: 45296789
    // gives 12:34:56.789.
    return DayText(moment.day) + " " + Padded(ms / MS_PER_HOUR, WIDTH) + ":" +
           Padded(ms / MS_PER_MINUTE % MINUTES_PER_HOUR, WIDTH) + ":" +
           Padded(ms / MS_PER_SECOND % SECONDS_PER_MINUTE, WIDTH) + "." + Padded(ms % MS_PER_SECOND, MS_WIDTH);
}

std::string EndMark(GameKey window, const ScreenRecord& last)
{
    // Hashes the window key, the foundation from index 1, the waste, two flags, four figures, two
    // cards and the prompt, in this fixed order and width. Changing either gives every game a new
    // mark, so ends recorded before would stop matching.
    constexpr unsigned WINDOW_BYTES = 8, CARD_BYTES = 2, FIGURE_BYTES = 4;
    Fnv fnv;
    fnv.Add(static_cast<std::uint64_t>(window), WINDOW_BYTES);
    for (std::size_t suit = 1; suit < last.foundation.size(); ++suit) fnv.Add(last.foundation[suit], CARD_BYTES);
    fnv.Add(last.waste, CARD_BYTES);
    fnv.Add(last.stockShowsBack ? 1 : 0, 1);
    fnv.Add(last.passSaved ? 1 : 0, 1);
    for (const int figure : {last.cardsLeft, last.points, last.cardsTurned, last.passes}) {
        // Cast to 32 bits, so a negative figure hashes as its two's-complement bytes.
        fnv.Add(static_cast<std::uint32_t>(figure), FIGURE_BYTES);
    }
    fnv.Add(last.lastPlayed, CARD_BYTES);
    fnv.Add(last.previousTurned, CARD_BYTES);
    fnv.Add(static_cast<std::uint8_t>(last.prompt), 1);
    return fnv.Hex();
}

DealMoment DealMomentBefore(CalendarDay today, int nowMillisecond, int dealMillisecond)
{
    // A deal time equal to now counts as today. With now at 00:05:00.000 (300000) and a deal at
    // 23:50:00.000 (85800000), the deal moves to yesterday.
    if (dealMillisecond <= nowMillisecond) return {today, dealMillisecond};
    return {CivilFromDays(DaysFromCivil(today) - 1), dealMillisecond};
}

bool SameGame(const PlayedGame& a, const PlayedGame& b)
{
    // Deal moments decide when both games have one, even if their marks differ. Otherwise equal
    // non-empty marks decide, and two games without marks are never the same.
    if (a.dealt && b.dealt) return *a.dealt == *b.dealt;
    return !a.endMark.empty() && a.endMark == b.endMark;
}

void Tally::Count(const PlayedGame& game)
{
    // Wins W W L W end with currentStreak 1 and bestStreak 2. Only a win returns before the reset
    // below.
    ++games;
    if (game.metMidGame) ++metMidGame;
    if (game.followed) ++followed;
    switch (game.outcome) {
    case Outcome::Won:
        ++wins;
        if (game.followed) ++winsFollowed;
        ++currentStreak;
        bestStreak = std::max(bestStreak, currentStreak);
        return;
    case Outcome::Lost: ++losses; break;
    case Outcome::Abandoned: ++abandoned; break;
    }
    currentStreak = 0;
}

bool Tally::operator==(const Tally& other) const
{
    // Compares the ten counts listed in TOTAL_KEYS; WinsUnfollowed is derived from them.
    for (const TotalKey& key : TOTAL_KEYS) {
        if (this->*key.count != other.*key.count) return false;
    }
    return true;
}

Tally CountGames(const std::vector<PlayedGame>& games)
{
    Tally tally;
    // Each game is weighed against all earlier ones, so n games take about n*n/2 SameGame calls.
    // The first of a matching set is counted and the later ones become duplicates.
    for (std::size_t i = 0; i < games.size(); ++i) {
        const bool seen = std::any_of(games.begin(), games.begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const PlayedGame& earlier) { return SameGame(earlier, games[i]); });
        if (seen) {
            tally.CountDuplicate();
        } else {
            tally.Count(games[i]);
        }
    }
    return tally;
}

bool PlayerRecord::Holds(const PlayedGame& game) const
{
    PlayedGame asKept = game;
    // Shapes the mark as Add stores it, so a raw mark and its kept hash compare equal.
    asKept.endMark = LineMark(game.endMark);
    return std::any_of(games_.begin(), games_.end(), [&](const PlayedGame& kept) { return SameGame(kept, asKept); });
}

PlayerRecord::Added PlayerRecord::Add(PlayedGame game)
{
    if (!ValidDay(game.ended)) return Added::Refused;
    // A deal's moment must be a valid day with a millisecond in 0..MS_PER_DAY-1, or its line could
    // not be read back.
    if (game.dealt && (!ValidDay(game.dealt->day) || game.dealt->millisecond < 0 ||
                       game.dealt->millisecond >= MS_PER_DAY)) {
        return Added::Refused;
    }
    // Out-of-range figures are clamped, not refused: a game of 2000000 clicks is recorded with
    // 1000000.
    game.clicks = std::clamp(game.clicks, 0, MAX_GAME_CLICKS);
    game.seconds = std::clamp(game.seconds, 0, MAX_GAME_SECONDS);
    game.endMark = LineMark(game.endMark);
    // The mark is shaped first so it is stored in kept form; Holds shapes it again, which leaves a
    // 16-digit mark as it is.
    if (Holds(game)) {
        // The duplicate counter stops at MAX_TOTAL, so the totals line stays within the bound
        // Count applies on read.
        if (totals_.duplicatesIgnored < MAX_TOTAL) totals_.CountDuplicate();
        return Added::Duplicate;
    }
    if (totals_.games >= MAX_TOTAL) return Added::Refused;  // two billion games: not this lifetime
    totals_.Count(game);
    games_.push_back(std::move(game));
    while (games_.size() > MAX_KEPT_GAMES) games_.pop_front();
    return Added::Recorded;
}

std::string FormatRecord(const PlayerRecord& record)
{
    std::string text = MAGIC + std::to_string(RECORD_VERSION) + "\n";
    text += TotalsLine(record.Totals());
    for (const PlayedGame& game : record.Games()) text += GameLine(game);
    text += std::string(END_WORD) + " " + std::to_string(record.Games().size()) + "\n";
    return text;
}

RecordRead ParseRecord(const std::string& whole)
{
    if (whole.empty() || whole.size() > MAX_RECORD_BYTES) return Refused(RecordVerdict::Malformed, 0);
    std::string text = whole;
    // The byte-order mark is dropped only at the very start; anywhere else it stays and fails the
    // magic check.
    if (text.compare(0, std::char_traits<char>::length(UTF8_MARK), UTF8_MARK) == 0) {
        text.erase(0, std::char_traits<char>::length(UTF8_MARK));
    }

    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // A last line without its end: the text was cut short.
        if (end == std::string::npos) return Refused(RecordVerdict::Malformed, static_cast<int>(lines.size()) + 1);
        std::string line = text.substr(at, end - at);
        // Strips one carriage return so CRLF-ended text reads like LF-ended text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }

    const std::string magic = MAGIC;
    if (lines.empty() || lines[0].compare(0, magic.size(), magic) != 0) return Refused(RecordVerdict::Malformed, 1);
    const std::string version = lines[0].substr(magic.size());
    if (!AllDigits(version)) return Refused(RecordVerdict::Malformed, 1);
    // More than VERSION_DIGITS digits could overflow stoi, and any such number exceeds
    // RECORD_VERSION, so it is taken as newer without converting.
    if (version.size() > VERSION_DIGITS) return Refused(RecordVerdict::Newer, 1);
    const int number = std::stoi(version);
    if (number > RECORD_VERSION) return Refused(RecordVerdict::Newer, 1);
    // "Pista registro 01" reads as 1 but writes back as "1", so it is refused as malformed, as is
    // any version below RECORD_VERSION.
    if (number < RECORD_VERSION || std::to_string(number) != version) return Refused(RecordVerdict::Malformed, 1);

    constexpr std::size_t TOTALS_LINE = 1;
    if (lines.size() <= TOTALS_LINE) return Refused(RecordVerdict::Malformed, static_cast<int>(TOTALS_LINE) + 1);
    const std::optional<Tally> totals = TotalsOfWords(Words(lines[TOTALS_LINE]));
    if (!totals) return Refused(RecordVerdict::Malformed, static_cast<int>(TOTALS_LINE) + 1);

    std::deque<PlayedGame> games;
    std::size_t i = TOTALS_LINE + 1;
    for (; i < lines.size(); ++i) {
        const std::vector<std::string> words = Words(lines[i]);
        // Words never returns an empty list, so words[0] exists even for an empty line, which then
        // fails GameOfWords.
        if (words[0] == END_WORD) break;
        const std::optional<PlayedGame> game = GameOfWords(words);
        // A game line beyond MAX_KEPT_GAMES is refused at that line, before fin is reached.
        if (!game || games.size() >= MAX_KEPT_GAMES) return Refused(RecordVerdict::Malformed, static_cast<int>(i) + 1);
        games.push_back(*game);
    }
    // With no fin line, the line after the last one is named.
    if (i >= lines.size()) return Refused(RecordVerdict::Malformed, static_cast<int>(lines.size()) + 1);
    const std::vector<std::string> endWords = Words(lines[i]);
    const auto kept = endWords.size() == 2 ? Count(endWords[1], MAX_TOTAL) : std::nullopt;
    // fin must count the game lines and be the last line, so "fin 3\n\n" is refused for the empty
    // line after it.
    if (!kept || static_cast<std::size_t>(*kept) != games.size() || i + 1 != lines.size()) {
        return Refused(RecordVerdict::Malformed, static_cast<int>(i) + 1);
    }
    // Agreement is checked across all lines at once, so no single line is named.
    if (!KeptAgree(games, *totals)) return Refused(RecordVerdict::Malformed, 0);

    RecordRead read;
    // Filled directly through friend access, bypassing Add, so the totals stay exactly as read.
    read.record.totals_ = *totals;
    read.record.games_ = std::move(games);
    return read;
}

std::wstring SummaryLine(const PlayerRecord& record, CalendarDay today)
{
    int games = 0, wins = 0;
    // Today's figures come from the kept games only; the streaks and the wins with and without
    // Pista come from totals_.
    for (const PlayedGame& game : record.Games()) {
        if (game.ended != today) continue;
        ++games;
        if (game.outcome == Outcome::Won) ++wins;
    }
    const Tally& totals = record.Totals();
    std::wstring line = L"Hoy: ";
    line += games == 0 ? L"ninguna partida" : Counted(games, L"partida", L"partidas") + L", " +
                                                  Counted(wins, L"ganada", L"ganadas");
    line += L". Racha: " + std::to_wstring(totals.currentStreak) + L", la mejor " +
            std::to_wstring(totals.bestStreak) + L".";
    line += L" Ganadas: " + std::to_wstring(totals.winsFollowed) + L" con Pista, " +
            std::to_wstring(totals.WinsUnfollowed()) + L" sin Pista.";
    return line;
}

IsoWeek IsoWeekOf(CalendarDay day)
{
    const long long days = DaysFromCivil(day);
    // Moves to the Thursday of the day's Monday-started week, and that Thursday's year is the ISO
    // year. For 2021-01-01, a Friday, the Thursday is 2020-12-31, 365 days after 2020-01-01, so
    // 365 / 7 + 1 gives week 53 of 2020.
    const long long thursday = days - (IsoWeekday(days) - 1) + THURSDAY_FROM_MONDAY;
    const int year = CivilFromDays(thursday).year;
    const long long firstOfYear = DaysFromCivil(CalendarDay{year, 1, 1});
    return {year, static_cast<int>((thursday - firstOfYear) / DAYS_PER_WEEK) + 1};
}

std::vector<WeekRate> WinRateByWeek(const PlayerRecord& record)
{
    // Keyed by (year, week), so the map's order is the weeks' order across years.
    std::map<std::pair<int, int>, WeekRate> weeks;
    for (const PlayedGame& game : record.Games()) {
        const IsoWeek week = IsoWeekOf(game.ended);
        WeekRate& rate = weeks[{week.year, week.week}];
        rate.week = week;
        ++rate.games;
        if (game.outcome == Outcome::Won) ++rate.wins;
    }
    std::vector<WeekRate> rates;
    for (const auto& entry : weeks) rates.push_back(entry.second);
    return rates;
}

std::string ExportCsv(const PlayerRecord& record)
{
    const std::string sep(1, CSV_SEPARATOR);
    std::string csv = "terminada" + sep + "repartida" + sep + "resultado" + sep + "clics" + sep + "segundos" + sep +
                      "pista" + sep + "vista" + sep + "marca" + CSV_LINE_END;
    for (const PlayedGame& game : record.Games()) {
        // A game without a found deal leaves the repartida field empty, and one without a mark
        // leaves marca empty. Days and moments use the record's own text.
        csv += DayText(game.ended) + sep + (game.dealt ? MomentText(*game.dealt) : "") + sep +
               OutcomeWord(game.outcome) + sep + std::to_string(game.clicks) + sep + std::to_string(game.seconds) +
               sep + (game.followed ? "con Pista" : "sin Pista") + sep +
               (game.metMidGame ? "a medias" : "desde el inicio") + sep + game.endMark + CSV_LINE_END;
    }
    return csv;
}

}  // namespace solitario::pista
