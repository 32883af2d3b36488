// How the Windows-side test and bench programs read their command lines: checked before anything
// is started, a malformed one gets one line on stderr and exit code 2, and --help prints the
// usage on stdout and exits 0.
#pragma once

#include <cstdio>
#include <limits>
#include <string>

namespace solitario::testing {

constexpr int EXIT_MALFORMED = 2;

// The one line for a malformed command line; returns the exit code to end with.
inline int Refuse(const char* program, const std::string& message)
{
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program, message.c_str(), program);
    return EXIT_MALFORMED;
}

// A whole number of decimal digits only (no sign, no blank, no other base) from `minimum` to
// `maximum`.
template <typename Char>
bool ParseNumber(const Char* text, unsigned long long minimum, unsigned long long maximum,
                 unsigned long long& value)
{
    if (text == nullptr || *text == 0) return false;
    constexpr unsigned long long TOP = std::numeric_limits<unsigned long long>::max();
    constexpr unsigned DECIMAL = 10;
    value = 0;
    for (; *text != 0; ++text) {
        if (*text < '0' || *text > '9') return false;
        const unsigned digit = static_cast<unsigned>(*text - '0');
        if (value > (TOP - digit) / DECIMAL) return false;
        value = value * DECIMAL + digit;
    }
    return value >= minimum && value <= maximum;
}

// A program's argument as text for a message, whatever its width.
inline std::string Printable(const char* text) { return text; }
inline std::string Printable(const wchar_t* text)
{
    std::string narrow;
    for (; *text != 0; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

// An argument quoted whole for a Windows command line, as CommandLineToArgvW and the C runtime
// split one: a backslash stands for itself except in a run that ends at a quote, where two stand
// for one, so the run that ends the argument is doubled and the closing quote stays a quote. An
// argument holding a quote is the caller's to refuse.
inline std::wstring QuotedArgument(const std::wstring& argument)
{
    std::size_t backslashes = 0;
    while (backslashes < argument.size() && argument[argument.size() - 1 - backslashes] == L'\\') ++backslashes;
    return L"\"" + argument + std::wstring(backslashes, L'\\') + L"\"";
}

}  // namespace solitario::testing
