// Arguments passed on to a program started by a test tool reach it as they were: each quoted
// argument, put on one command line, is split back by the system's own rules.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command_line.h"

namespace {

using solitario::testing::QuotedArgument;

std::vector<std::wstring> SplitBySystem(const std::wstring& commandLine)
{
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(CommandLineToArgvW(commandLine.c_str(), &count),
                                                              &LocalFree);
    std::vector<std::wstring> split;
    if (words) {
        for (int i = 0; i < count; ++i) split.emplace_back(words.get()[i]);
    }
    return split;
}

TEST(QuotedArgumentTest, TheSystemSplitsTheArgumentsBackAsTheyWere)
{
    const std::vector<std::wstring> table = {
        L"plain", L"", L"two words", L"C:\\folder\\", L"C:\\folder\\\\", L"\\\\server\\share",
        L"a\\b\\ c\\", L"\\", L"--report",
    };
    std::wstring commandLine = QuotedArgument(L"C:\\program.exe");
    for (const std::wstring& argument : table) commandLine += L" " + QuotedArgument(argument);
    std::vector<std::wstring> expected = {L"C:\\program.exe"};
    expected.insert(expected.end(), table.begin(), table.end());
    EXPECT_EQ(SplitBySystem(commandLine), expected);
}

}  // namespace
