/*
 * Tests a CommandLine made from a program name, a usage text and a table of options, each marked
 * with whether it takes a value. Call puts the program name before the given arguments, then runs
 * Parse, Number for --count and Time for --at in that order while standard output and standard
 * error are captured, and finally reads the exit code. The tests check four things: each malformed
 * call is refused with one line on standard error and EXIT_USAGE, well-formed values are read,
 * defaults are kept, and --help prints the usage and stops with code 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/command_line.h"

namespace solitario {
namespace {

const char USAGE[] = "usage: tool [--count N] [--at HH:MM:SS.mmm] [--flag]\n";

CommandLine Tool()
{
    // The flag in each pair tells whether the option takes a value: --flag takes none, so in
    // "--flag now" the word "now" is left over as an unknown argument.
    return CommandLine("tool", USAGE, {{"--count", true}, {"--at", true}, {"--flag", false}});
}

// What a program sees of one call: whether it goes on, its exit code otherwise, and what was
// printed. The count takes 1 to 500 and the time any time of day, as a program would ask.
struct Outcome {
    bool goesOn = false;
    int exitCode = 0;
    std::string out;
    std::string err;
    std::int64_t count = 7;  // the default, kept when --count is not given
    // The default 01:02:03.004 lets a test see that a call without --at leaves the time untouched,
    // as the millisecond 4 shows.
    TimeOfDay at{1, 2, 3, 4};
};

Outcome Call(const std::vector<const char*>& arguments)
{
    // The program name comes first, as in a real argv, so each case lists only its arguments.
    std::vector<const char*> argv{"tool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CommandLine line = Tool();
    Outcome outcome{};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The && chain stops at the first refusal: once Parse refuses, Number and Time are never
    // called, and a bad count skips Time. This keeps each refused call to a single message.
    outcome.goesOn = line.Parse(static_cast<int>(argv.size()), argv.data()) &&
                     line.Number("--count", 1, 500, outcome.count) && line.Time("--at", outcome.at);
    outcome.err = ::testing::internal::GetCapturedStderr();
    outcome.out = ::testing::internal::GetCapturedStdout();
    // The exit code is read after all three calls, so it reports whichever of them refused, or the
    // --help stop.
    outcome.exitCode = line.ExitCode();
    return outcome;
}

struct Refused {
    const char* what;
    std::vector<const char*> arguments;
    std::string message;  // the one line on standard error
};

TEST(CommandLineTest, RefusesEachMalformedCallInOneLine)
{
    const std::string count = "tool: --count takes a whole number from 1 to 500, not ";
    const std::string at = "tool: --at takes a time of day HH:MM:SS.mmm, not ";
    // The message quotes the value as given, but a line break inside it is printed as a blank
    // ("5\nsix" becomes "5 six") so the error stays on one line.
    const Refused cases[] = {
        {"an unknown option", {"--fast"}, "tool: unknown argument \"--fast\"\n"},
        {"a stray word", {"--flag", "now"}, "tool: unknown argument \"now\"\n"},
        {"a missing value", {"--count"}, "tool: --count needs a value\n"},
        {"an option twice", {"--flag", "--flag"}, "tool: --flag given twice\n"},
        {"a value twice", {"--count", "3", "--count", "3"}, "tool: --count given twice\n"},
        {"no number", {"--count", "many"}, count + "\"many\"\n"},
        {"an empty number", {"--count", ""}, count + "\"\"\n"},
        {"zero", {"--count", "0"}, count + "\"0\"\n"},
        {"above the most", {"--count", "501"}, count + "\"501\"\n"},
        {"a sign", {"--count", "-5"}, count + "\"-5\"\n"},
        {"a plus sign", {"--count", "+5"}, count + "\"+5\"\n"},
        {"a blank", {"--count", " 5"}, count + "\" 5\"\n"},
        {"a fraction", {"--count", "5.0"}, count + "\"5.0\"\n"},
        {"more than 64 bits hold", {"--count", "99999999999999999999999"},
         count + "\"99999999999999999999999\"\n"},
        {"a line break in a value", {"--count", "5\nsix"}, count + "\"5 six\"\n"},
        {"an hour past the day", {"--at", "24:00:00.000"}, at + "\"24:00:00.000\"\n"},
        {"a minute of 60", {"--at", "12:60:00.000"}, at + "\"12:60:00.000\"\n"},
        {"a second of 60", {"--at", "12:00:60.000"}, at + "\"12:00:60.000\"\n"},
        {"no milliseconds", {"--at", "12:00:00"}, at + "\"12:00:00\"\n"},
        {"a digit short", {"--at", "2:00:00.000"}, at + "\"2:00:00.000\"\n"},
        {"a digit too many", {"--at", "12:00:00.0000"}, at + "\"12:00:00.0000\"\n"},
    };
    // Call builds a new CommandLine for each case, so a "given twice" refusal or a captured output
    // cannot carry over into the next case.
    for (const Refused& test : cases) {
        const Outcome outcome = Call(test.arguments);
        EXPECT_FALSE(outcome.goesOn) << test.what;
        EXPECT_EQ(EXIT_USAGE, outcome.exitCode) << test.what;
        EXPECT_EQ(test.message, outcome.err) << test.what;
        EXPECT_EQ("", outcome.out) << test.what;
    }
}

TEST(CommandLineTest, ReadsWellFormedValues)
{
    // The options come in an order other than the usage's, and both bounds are at their limits:
    // 500 and 23:59:59.999.
    const Outcome given = Call({"--at", "23:59:59.999", "--flag", "--count", "500"});
    ASSERT_TRUE(given.goesOn) << given.err;
    EXPECT_EQ(500, given.count);
    EXPECT_EQ(23, given.at.hour);
    EXPECT_EQ(59, given.at.minute);
    EXPECT_EQ(59, given.at.second);
    EXPECT_EQ(999, given.at.millisecond);
    EXPECT_EQ("", given.err + given.out);

    const Outcome none = Call({});
    ASSERT_TRUE(none.goesOn) << none.err;
    EXPECT_EQ(7, none.count);  // the defaults stay
    EXPECT_EQ(4, none.at.millisecond);
}

TEST(CommandLineTest, HelpPrintsTheUsageAndStops)
{
    // --help wins even after a valid --count: the usage goes to standard output and the exit code
    // is 0, not EXIT_USAGE.
    const Outcome outcome = Call({"--count", "3", "--help"});
    EXPECT_FALSE(outcome.goesOn);
    EXPECT_EQ(0, outcome.exitCode);
    EXPECT_EQ(USAGE, outcome.out);
    EXPECT_EQ("", outcome.err);
}

TEST(CommandLineTest, ANumberNoMoreThanItsTypeHolds)
{
    CommandLine line = Tool();
    const char* argv[] = {"tool", "--count", "128"};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(line.Parse(3, argv));
    std::int8_t small = 0;
    // The range asked for is 0 to 1000, but an int8_t holds at most 127, so the bound is narrowed
    // and the message says "0 to 127". The value 128 is refused and the target keeps its 0.
    EXPECT_FALSE(line.Number("--count", 0, 1000, small));
    EXPECT_EQ("tool: --count takes a whole number from 0 to 127, not \"128\"\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, small);
}

}  // namespace
}  // namespace solitario
