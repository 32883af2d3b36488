/*
 * Parses the analysis programs' options against a fixed list, keeping each given option's argument
 * pointer in the slot of its position, and converts values on request with strict checks on digits
 * and times of day. Parse comes first: Text, Number and Time read the pointers it stored. Every
 * rejection goes through Fail and Refuse, which print one line and set the exit code 2 that
 * ExitCode then reports. A variable passed to Number or Time keeps its default when its option was
 * not given.
 */
#include "analysis/command_line.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "core/time_of_day.h"

namespace solitario {

namespace {

constexpr const char* HELP = "--help";
constexpr int DECIMAL = 10;

// Reads exactly count digits, advancing text past each one. The terminating '\0' is not a digit,
// so short input stops there with false.
bool ReadDigits(const char*& text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++text) {
        if (*text < '0' || *text > '9') return false;
        value = value * DECIMAL + (*text - '0');
    }
    return true;
}

// Advances even on a mismatch, but the && chain in ParseTime stops at the first false.
bool Expect(const char*& text, char c) { return *text++ == c; }

constexpr int HOUR_DIGITS = 2;
constexpr int MINUTE_DIGITS = 2;
constexpr int SECOND_DIGITS = 2;
constexpr int MILLISECOND_DIGITS = 3;

// The widths are fixed: "07:05:09.042" parses, while "7:05:09.042" fails because ':' is read as
// the second hour digit. Three digits bound the millisecond to 0..999, so only the other fields
// are range-checked.
bool ParseTime(const char* text, TimeOfDay& time)
{
    return ReadDigits(text, HOUR_DIGITS, time.hour) && Expect(text, ':') &&
           ReadDigits(text, MINUTE_DIGITS, time.minute) && Expect(text, ':') &&
           ReadDigits(text, SECOND_DIGITS, time.second) && Expect(text, '.') &&
           ReadDigits(text, MILLISECOND_DIGITS, time.millisecond) && *text == '\0' &&
           time.hour < HOURS_PER_DAY && time.minute < MINUTES_PER_HOUR &&
           time.second < SECONDS_PER_MINUTE;
}

// Digits only: no sign, no blank, nothing larger than `maximum`.
bool ParseNumber(const char* text, std::int64_t maximum, std::int64_t& value)
{
    // An empty value is rejected here; otherwise the loop would accept it as 0.
    if (*text == '\0') return false;
    value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        const int digit = *text - '0';
        // This is value × 10 + digit ≤ maximum, rearranged so it cannot overflow. With maximum 256
        // and value 25: digit 6 gives (256 − 6) / 10 = 25, which passes, while digit 7 gives 24
        // and is refused.
        if (value > (maximum - digit) / DECIMAL) return false;
        value = value * DECIMAL + digit;
    }
    return true;
}

}  // namespace

CommandLine::CommandLine(const char* program, const char* usage, std::vector<Option> options)
    : program_(program), usage_(usage), options_(std::move(options))
{
    // Added last, so every program accepts --help. values_ is then sized to the full list.
    options_.push_back({HELP, false});
    values_.assign(options_.size(), nullptr);
}

bool CommandLine::Parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::size_t known = 0;
        while (known < options_.size() && argument != options_[known].name) ++known;
        if (known == options_.size()) return Fail("unknown argument \"" + argument + "\"");
        // A stored pointer marks the option as already given.
        if (values_[known] != nullptr) return Fail(argument + " given twice");
        if (options_[known].takesValue && i + 1 >= argc) return Fail(argument + " needs a value");
        // Flags store "" rather than nullptr so that Has sees them.
        values_[known] = options_[known].takesValue ? argv[++i] : "";
    }
    // --help is checked only after every argument has been read, so a malformed argument anywhere
    // is reported first with exit code 2. After --help the exit code stays 0.
    if (Has(HELP)) {
        std::fputs(usage_, stdout);
        return false;
    }
    return true;
}

const char* CommandLine::Text(const char* name) const
{
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // A name missing from the list reads as not given.
        if (std::strcmp(options_[i].name, name) == 0) return values_[i];
    }
    return nullptr;
}

bool CommandLine::Number(const char* name, std::int64_t minimum, std::int64_t maximum,
                         std::int64_t& value)
{
    const char* text = Text(name);
    if (text == nullptr) return true;
    std::int64_t parsed = 0;
    if (!ParseNumber(text, maximum, parsed) || parsed < minimum) {
        // For an unbounded maximum the message reads "from 1 up" instead of naming the bound.
        const bool unbounded = maximum == std::numeric_limits<std::int64_t>::max();
        const std::string upTo = unbounded ? " up" : " to " + std::to_string(maximum);
        return Fail(std::string(name) + " takes a whole number from " + std::to_string(minimum) +
                    upTo + ", not \"" + text + "\"");
    }
    value = parsed;
    return true;
}

bool CommandLine::Time(const char* name, TimeOfDay& time)
{
    const char* text = Text(name);
    if (text == nullptr) return true;
    TimeOfDay parsed{};
    if (!ParseTime(text, parsed)) {
        return Fail(std::string(name) + " takes a time of day HH:MM:SS.mmm, not \"" + text + "\"");
    }
    time = parsed;
    return true;
}

int CommandLine::Refuse(const std::string& message)
{
    // One line, whatever the arguments quoted in it hold.
    std::string line = message;
    // Newlines in the quoted arguments become spaces so the report stays on one line.
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "%s: %s\n", program_, line.c_str());
    exitCode_ = EXIT_USAGE;
    return EXIT_USAGE;
}

bool CommandLine::Fail(const std::string& message)
{
    Refuse(message);
    return false;
}

}  // namespace solitario
