// The command line of the analysis and bench programs: options of the form --name or --name VALUE,
// each given at most once, and their values checked before the program does anything. A malformed
// call gets one line on standard error and exit code 2; --help prints the usage and exits with 0.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/clock.h"

namespace solitario {

constexpr int EXIT_USAGE = 2;

class CommandLine {
public:
    struct Option {
        const char* name;
        bool takesValue;
    };

    // `program` names the program in its messages; `usage` is what --help prints.
    CommandLine(const char* program, const char* usage, std::vector<Option> options);

    // Reads the arguments. False when the program must stop now, with ExitCode(): 0 after --help
    // printed the usage, 2 after a malformed argument was reported.
    bool Parse(int argc, const char* const* argv);
    int ExitCode() const { return exitCode_; }

    bool Has(const char* name) const { return Text(name) != nullptr; }
    // The option's value (empty for a flag given), or nullptr when it was not given.
    const char* Text(const char* name) const;

    // The option's value as a whole number, digits only, from `minimum` to `maximum` (and no more
    // than `value` can hold); `value` is left as it is when the option was not given. False after
    // reporting one that is not.
    bool Number(const char* name, std::int64_t minimum, std::int64_t maximum, std::int64_t& value);
    template <typename Integer>
    bool Number(const char* name, std::int64_t minimum, std::int64_t maximum, Integer& value)
    {
        constexpr auto most = std::numeric_limits<Integer>::max();
        if (static_cast<std::uint64_t>(maximum) > static_cast<std::uint64_t>(most)) {
            maximum = static_cast<std::int64_t>(most);
        }
        auto wide = static_cast<std::int64_t>(value);
        if (!Number(name, minimum, maximum, wide)) return false;
        value = static_cast<Integer>(wide);
        return true;
    }

    // The option's value as a time of day, HH:MM:SS.mmm; as Number otherwise.
    bool Time(const char* name, TimeOfDay& time);

    // Reports a malformed call in one line on standard error; returns the exit code (2).
    int Refuse(const std::string& message);

private:
    bool Fail(const std::string& message);  // Refuse, for a check that answers false

    const char* program_;
    const char* usage_;
    std::vector<Option> options_;
    std::vector<const char*> values_;  // by option, nullptr when not given
    int exitCode_ = 0;
};

}  // namespace solitario
