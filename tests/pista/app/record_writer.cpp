// Writes numbered games to the player's record in a folder, one write per game, as a Pista ending
// games would: the record file's tests run two at once, and kill one at random moments.
//
//   record_writer FOLDER FIRST COUNT
//
// Writes games FIRST, FIRST+1, ... (COUNT of them; 0: until killed). Prints "listo" before the
// first write, then the number of each game once a write holding it has succeeded, a line each,
// flushed at once. A write that fails (another writer holding the lock too long) leaves its game
// to the next one. Exit code 0 when every game was written, 1 when some could not be, 2 for a
// malformed command line.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "numbered_game.h"
#include "pista/app/record_file.h"

namespace {

constexpr char PROGRAM[] = "record_writer";
constexpr char USAGE[] =
    "usage: record_writer FOLDER FIRST COUNT\n"
    "Writes games FIRST, FIRST+1, ... (COUNT of them, 0 for until killed) to the player's record\n"
    "in FOLDER, one write each; prints \"listo\", then each game's number once it is written.\n";
constexpr unsigned long long MAX_NUMBER = 999999;  // a game's clicks hold its number
// How long the last games may wait for the other writers to let go of the lock.
constexpr DWORD FINAL_RETRY_MS = 20000;
constexpr DWORD FINAL_RETRY_EVERY_MS = 50;

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    using solitario::testing::Printable;
    using solitario::testing::Refuse;
    if (argc == 2 && std::wstring(argv[1]) == L"--help") {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc != 4) return Refuse(PROGRAM, "wants a folder, a first number and a count");
    const DWORD attributes = GetFileAttributesW(argv[1]);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Refuse(PROGRAM, "no folder '" + Printable(argv[1]) + "'");
    }
    unsigned long long first = 0, count = 0;
    if (!solitario::testing::ParseNumber(argv[2], 0, MAX_NUMBER, first)) {
        return Refuse(PROGRAM, "the first number '" + Printable(argv[2]) + "' is not one from 0 to 999999");
    }
    if (!solitario::testing::ParseNumber(argv[3], 0, MAX_NUMBER - first, count)) {
        return Refuse(PROGRAM, "the count '" + Printable(argv[3]) + "' does not fit after the first number");
    }

    solitario::pista::RecordFile file(argv[1]);
    std::vector<int> waiting;  // written by no successful write yet
    const auto sayWritten = [&] {
        for (const int number : waiting) Say(std::to_string(number));
        waiting.clear();
    };
    Say("listo");
    for (unsigned long long n = first; count == 0 || n < first + count; ++n) {
        const int number = static_cast<int>(n % (MAX_NUMBER + 1));
        waiting.push_back(number);
        if (file.Add(solitario::pista::testing::NumberedGame(number)).ok) sayWritten();
    }
    for (DWORD waited = 0; file.Pending() > 0 && waited < FINAL_RETRY_MS; waited += FINAL_RETRY_EVERY_MS) {
        if (file.SavePending().ok) break;
        Sleep(FINAL_RETRY_EVERY_MS);
    }
    if (file.Pending() > 0) return 1;
    sayWritten();
    return 0;
}
