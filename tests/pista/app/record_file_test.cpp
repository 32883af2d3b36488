// The player's record on the disk, in a folder of the test's own: what is added reads back; a
// damaged or foreign file is moved aside once and a new record started; a newer Pista's file is
// left alone; a temporary left by a killed write is removed, or made the record when it is all
// there is; a program holding the file open delays a write or fails it, and the game is written
// later; two writers at once lose none of each other's games; and a writer killed at random
// moments, 200 times, always leaves a file that reads whole and holds every game it said was
// written, with no temporaries piling up.
//
//   record_file_tests RECORD_WRITER.exe
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "numbered_game.h"
#include "test_folder.h"
#include "pista/app/owned_handle.h"
#include "pista/app/record_file.h"
#include "pista/app/record_folder.h"

namespace solitario::pista {
namespace {

using testing::NumberedGame;
using testing::NumbersOf;
using testing::Folder;

// Path of the record_writer program, set by wmain from the one command-line argument before any
// test runs; Writer and the malformed-command test start it.
std::wstring writerPath;

// Bound on a whole round of KilledWriterLeavesAWholeRecord, from the lanes' start until every lane
// has been killed, not on each writer separately.
constexpr DWORD READY_WITHIN_MS = 30000;
// How long each of the two writers in TwoWritersLoseNothing may take to finish its games and exit.
constexpr DWORD WRITERS_END_WITHIN_MS = 180000;
// Wait for a process to end after TerminateProcess, also used for the writer that must refuse a
// bad command line.
constexpr DWORD KILLED_END_WITHIN_MS = 10000;
// Poll interval for both the pipe reads and the kill timing, so a kill lands within a couple of
// milliseconds of its chosen moment.
constexpr DWORD POLL_MS = 2;
constexpr int KILL_ROUNDS = 200;
// Writers killed at once, each in a folder of its own: a writer's start takes most of a round.
constexpr int KILL_LANES = 4;
// The kill lands this long after the writer says it starts: a few writes' time.
constexpr int KILL_WITHIN_MS = 25;
// Games each writer in TwoWritersLoseNothing is asked to write; the file must end with twice this
// many.
constexpr int WRITER_GAMES = 150;
// Start of the second writer's numbers, far past the first writer's 0 to 149, so the two sets
// never overlap and a lost game is always traceable to one writer.
constexpr int SECOND_WRITER_FIRST = 100000;

// What a folder holds when nothing was left behind: the record and its lock file, no aside copy
// and no temporary.
const std::set<std::wstring> CLEAN = {RECORD_FILE_NAME, RECORD_LOCK_NAME};

// Turns wide file names and messages into text that gtest can print in a failure message.
std::string Narrow(const std::wstring& text) { return solitario::testing::Printable(text.c_str()); }

std::string ReadBytes(const std::wstring& path)
{
    // Opened with read, write and delete sharing, so reading does not get in the way of a
    // RecordFile or writer that has the file open; a file that cannot be opened reads as an empty
    // string, the same as an empty file.
    const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    if (!file) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS replaces any existing file, so each case starts with exactly the bytes given.
    const OwnedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // True only when the file opened and every byte was written, so a short write fails the ASSERT
    // that calls it.
    return file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

std::set<int> Numbers(std::initializer_list<int> numbers) { return std::set<int>(numbers); }

// Consecutive numbers starting at `first`: NumbersFrom(3, 2) is {3, 4}, and a count of 0 gives an
// empty set.
std::set<int> NumbersFrom(int first, int count)
{
    std::set<int> numbers;
    for (int n = first; n < first + count; ++n) numbers.insert(n);
    return numbers;
}

// Builds a record in memory only; the tests pass it to FormatRecord to get valid file bytes to
// plant on the disk.
PlayerRecord RecordOf(std::initializer_list<int> numbers)
{
    PlayerRecord record;
    for (const int n : numbers) record.Add(NumberedGame(n));
    return record;
}

// The file as it lies on the disk, read by the format alone.
RecordRead OnDisk(const Folder& folder) { return ParseRecord(ReadBytes(folder.File(RECORD_FILE_NAME))); }

TEST(RecordFile, WhatIsAddedReadsBack)
{
    Folder folder;
    RecordFile file(folder.Path());
    // A folder with no record file loads as success, with no message and no games.
    const RecordFileResult empty = file.Load();
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.message.empty());
    EXPECT_EQ(empty.record.Totals().games, 0);

    for (const int n : {1, 2, 3}) {
        const RecordFileResult added = file.Add(NumberedGame(n));
        ASSERT_TRUE(added.ok) << Narrow(added.message);
        EXPECT_TRUE(added.message.empty());
        // Each successful Add leaves nothing waiting to be written.
        EXPECT_EQ(file.Pending(), 0u);
    }
    // Game 2 is added again, marked as met mid-game; the record must count it as a duplicate
    // rather than as a fourth game.
    PlayedGame again = NumberedGame(2);  // its end seen again by a Pista started at its prompt
    again.metMidGame = true;
    EXPECT_TRUE(file.Add(again).ok);

    // Another Pista reads what this one wrote.
    const RecordFileResult read = RecordFile(folder.Path()).Load();
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(NumbersOf(read.record), Numbers({1, 2, 3}));
    EXPECT_EQ(read.record.Totals().games, 3);
    EXPECT_EQ(read.record.Totals().duplicatesIgnored, 1);
    EXPECT_EQ(OnDisk(folder).verdict, RecordVerdict::Ok);
    // Formatting what was read gives back the file's exact bytes, so the written format
    // round-trips.
    EXPECT_EQ(FormatRecord(read.record), ReadBytes(folder.File(RECORD_FILE_NAME)));
    EXPECT_EQ(folder.Names(), CLEAN);
}

TEST(RecordFile, PlayerFolderIsTheRoamingApplicationData)
{
    // Expected to be the APPDATA folder plus RECORD_FOLDER_NAME, and already present as a
    // directory when this test checks it.
    const std::wstring folder = PlayerRecordFolder();
    ASSERT_FALSE(folder.empty());
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    wchar_t appData[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
    EXPECT_EQ(folder, std::wstring(appData) + L"\\" + RECORD_FOLDER_NAME);
    EXPECT_EQ(RecordFile(folder).Path(), folder + L"\\" + RECORD_FILE_NAME);
}

TEST(RecordFile, DamagedFileIsSetAsideOnce)
{
    const std::string whole = FormatRecord(RecordOf({1, 2, 3}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Five kinds of bad content, each tried both by loading first and by adding first, in a fresh
    // folder every time.
    const Case cases[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"foreign", "Pista ajustes 1\nmarca 1\n"},
        {"binary", std::string("\0\xFF\x10\x80", 4)},
        {"over a megabyte", "Pista registro 1\n" + std::string(MAX_RECORD_BYTES + 1, 'x')},
    };
    for (const Case& c : cases) {
        for (const bool loadFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (loadFirst ? ", loaded first" : ", a game added first"));
            Folder folder;
            ASSERT_TRUE(WriteBytes(folder.File(RECORD_FILE_NAME), c.bytes));
            RecordFile file(folder.Path());
            const RecordFileResult first = loadFirst ? file.Load() : file.Add(NumberedGame(7));
            ASSERT_TRUE(first.ok) << Narrow(first.message);
            // The message names the aside file and stays on one line.
            EXPECT_NE(first.message.find(RECORD_ASIDE_NAME), std::wstring::npos) << Narrow(first.message);
            EXPECT_EQ(first.message.find(L'\n'), std::wstring::npos);
            // The aside copy keeps the damaged bytes exactly as they were.
            EXPECT_EQ(ReadBytes(folder.File(RECORD_ASIDE_NAME)), c.bytes);
            // Loading first starts an empty record; adding first starts a record that holds only
            // game 7.
            EXPECT_EQ(NumbersOf(first.record), loadFirst ? Numbers({}) : Numbers({7}));

            // Once: the new record is not set aside again, and the old one stays aside.
            const RecordFileResult second = file.Add(NumberedGame(8));
            ASSERT_TRUE(second.ok) << Narrow(second.message);
            EXPECT_TRUE(second.message.empty()) << Narrow(second.message);
            EXPECT_TRUE(file.Load().message.empty());
            EXPECT_EQ(ReadBytes(folder.File(RECORD_ASIDE_NAME)), c.bytes);
            // Game 8 joins the new record, and the aside copy is neither replaced nor set aside a
            // second time.
            EXPECT_EQ(NumbersOf(OnDisk(folder).record), loadFirst ? Numbers({8}) : Numbers({7, 8}));
            std::set<std::wstring> expected = CLEAN;
            expected.insert(RECORD_ASIDE_NAME);
            EXPECT_EQ(folder.Names(), expected);
        }
    }
}

TEST(RecordFile, NewerRecordIsLeftAlone)
{
    Folder folder;
    // Headed with a higher format number than this Pista writes, so it must be neither parsed nor
    // set aside.
    const std::string newer = "Pista registro 2\nlo que escriba otro Pista\n";
    ASSERT_TRUE(WriteBytes(folder.File(RECORD_FILE_NAME), newer));
    RecordFile file(folder.Path());
    // The add fails and game 1 stays pending in memory, while the file on disk is left exactly as
    // it was.
    const RecordFileResult added = file.Add(NumberedGame(1));
    EXPECT_FALSE(added.ok);
    EXPECT_NE(added.message.find(L"versi\u00F3n m\u00E1s nueva"), std::wstring::npos) << Narrow(added.message);
    EXPECT_EQ(file.Pending(), 1u);
    const RecordFileResult loaded = file.Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_FALSE(loaded.message.empty());
    EXPECT_EQ(ReadBytes(folder.File(RECORD_FILE_NAME)), newer);
    EXPECT_EQ(folder.Names(), CLEAN);
}

TEST(RecordFile, TemporaryOfAKilledWrite)
{
    const std::string whole = FormatRecord(RecordOf({1, 2}));
    {
        SCOPED_TRACE("beside the record: removed");
        Folder folder;
        ASSERT_TRUE(WriteBytes(folder.File(RECORD_FILE_NAME), FormatRecord(RecordOf({1}))));
        // A partial temporary beside a valid record: the record wins and the temporary is deleted
        // on the next write.
        ASSERT_TRUE(WriteBytes(folder.File(RECORD_TEMPORARY_NAME), whole.substr(0, 40)));
        RecordFile file(folder.Path());
        ASSERT_TRUE(file.Add(NumberedGame(3)).ok);
        EXPECT_EQ(NumbersOf(OnDisk(folder).record), Numbers({1, 3}));
        EXPECT_EQ(folder.Names(), CLEAN);
    }
    {
        SCOPED_TRACE("whole, with no record: made the record");
        Folder folder;
        // A complete temporary with no record is renamed into place, and its bytes become the
        // record unchanged.
        ASSERT_TRUE(WriteBytes(folder.File(RECORD_TEMPORARY_NAME), whole));
        const RecordFileResult loaded = RecordFile(folder.Path()).Load();
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(NumbersOf(loaded.record), Numbers({1, 2}));
        EXPECT_EQ(ReadBytes(folder.File(RECORD_FILE_NAME)), whole);
        EXPECT_EQ(folder.Names(), CLEAN);
    }
    {
        SCOPED_TRACE("cut short, with no record: removed");
        Folder folder;
        // A temporary missing only its last byte is not trusted: it is removed and an empty record
        // is started.
        ASSERT_TRUE(WriteBytes(folder.File(RECORD_TEMPORARY_NAME), whole.substr(0, whole.size() - 1)));
        RecordFile file(folder.Path());
        const RecordFileResult loaded = file.Load();
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.record.Totals().games, 0);
        ASSERT_TRUE(file.Add(NumberedGame(5)).ok);
        EXPECT_EQ(NumbersOf(OnDisk(folder).record), Numbers({5}));
        EXPECT_EQ(folder.Names(), CLEAN);
    }
}

// Another program opens the record to read it, sharing reading only (not deletion), and holds it
// for `holdMs` or until `release` is set.
class Reader {
public:
    // Both events are manual-reset, so once set they stay set for every later wait.
    Reader(const std::wstring& path, DWORD holdMs)
        : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        // Sharing read only means any open for writing, deleting or renaming the record fails
        // while this handle is held.
        thread_ = std::thread([this, path, holdMs] {
            const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
            // Written before opened_ is signalled; the constructor waits on that event, so Held()
            // only ever sees the final value.
            held_ = static_cast<bool>(file);
            SetEvent(opened_.Get());
            // Holds the handle until Release or until holdMs passes; the file closes when the
            // thread's OwnedHandle goes out of scope.
            WaitForSingleObject(release_.Get(), holdMs);
        });
        // The constructor returns only once the file is open (or has failed to open), so the Add
        // that follows always meets a held file.
        WaitForSingleObject(opened_.Get(), INFINITE);
    }
    // Releases before joining, so an INFINITE hold cannot hang the destructor.
    ~Reader()
    {
        Release();
        thread_.join();
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Held() const { return held_; }
    void Release() { SetEvent(release_.Get()); }

private:
    OwnedHandle release_;
    OwnedHandle opened_;
    bool held_ = false;
    std::thread thread_;
};

TEST(RecordFile, ReaderHoldingTheFile)
{
    Folder folder;
    RecordFile file(folder.Path());
    ASSERT_TRUE(file.Add(NumberedGame(1)).ok);
    {
        SCOPED_TRACE("let go within the wait: the write goes through");
        // Holds for a quarter of RECORD_REPLACE_WAIT_MS, so the reader lets go while the write is
        // still waiting and the write must succeed.
        Reader reader(file.Path(), RECORD_REPLACE_WAIT_MS / 4);
        ASSERT_TRUE(reader.Held());
        const RecordFileResult added = file.Add(NumberedGame(2));
        EXPECT_TRUE(added.ok) << Narrow(added.message);
    }
    EXPECT_EQ(NumbersOf(OnDisk(folder).record), Numbers({1, 2}));
    {
        SCOPED_TRACE("held past the wait: written, or reported and kept for the next write");
        // Held until the Release below, longer than any wait; both outcomes are accepted, and the
        // printout shows which one happened.
        Reader reader(file.Path(), INFINITE);
        ASSERT_TRUE(reader.Held());
        const RecordFileResult added = file.Add(NumberedGame(3));
        std::printf("held past the wait: %s\n", added.ok ? "written" : "reported, kept for the next write");
        // On failure, game 3 is kept pending, the file still holds 1 and 2, and no temporary is
        // left behind.
        if (!added.ok) {
            EXPECT_FALSE(added.message.empty());
            EXPECT_EQ(file.Pending(), 1u);
            EXPECT_EQ(NumbersOf(OnDisk(folder).record), Numbers({1, 2}));
            EXPECT_EQ(folder.Names(), CLEAN);
        }
        reader.Release();
    }
    // Once the reader has let go, SavePending writes the kept game and the pending count drops to
    // zero.
    const RecordFileResult saved = file.SavePending();
    EXPECT_TRUE(saved.ok) << Narrow(saved.message);
    EXPECT_EQ(file.Pending(), 0u);
    EXPECT_EQ(NumbersOf(OnDisk(folder).record), Numbers({1, 2, 3}));
    EXPECT_EQ(folder.Names(), CLEAN);
}

// record_writer in a process of its own, its standard output a pipe read here.
class Writer {
public:
    Writer(const std::wstring& folder, int first, int count)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        // The pipe handles are created inheritable; the read end is made non-inheritable again
        // just below, so only the write end passes to the child.
        if (!CreatePipe(&read, &write, &inherit, 0)) return;
        output_ = OwnedHandle(read);
        // The parent's copy of the write end closes when the constructor returns, so the pipe
        // reports closed once the child exits and Drain returns false.
        const OwnedHandle childEnd(write);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // Arguments are the folder, the first game number and the count of games.
        std::wstring command = solitario::testing::QuotedArgument(writerPath) + L" " +
                               solitario::testing::QuotedArgument(folder) + L" " + std::to_wstring(first) + L" " +
                               std::to_wstring(count);
        PROCESS_INFORMATION info{};
        // Handle inheritance is on, so the child receives the pipe's write end as its standard
        // output.
        if (!CreateProcessW(writerPath.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &info)) {
            return;
        }
        process_ = OwnedHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer()
    {
        // Kills only a writer that is still running; one that has already ended is left as it is.
        if (process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) Kill();
    }

    bool Started() const { return static_cast<bool>(process_); }

    // Whether it has said it starts writing, by what it has written so far.
    bool SaysReady()
    {
        Drain();
        // "listo" is the line the writer prints when it starts writing; Written skips it.
        return said_.find("listo") != std::string::npos;
    }

    void Kill()
    {
        TerminateProcess(process_.Get(), 1);
        WaitForSingleObject(process_.Get(), KILLED_END_WITHIN_MS);
    }

    // Its exit code once it ends within `withinMs`, else -1.
    long Ended(DWORD withinMs)
    {
        // Drains the pipe while waiting, so a writer that prints many lines never blocks on a full
        // pipe and fails to end.
        const ULONGLONG start = GetTickCount64();
        while (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
            Drain();
            if (GetTickCount64() - start > withinMs) return -1;
            Sleep(POLL_MS);
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.Get(), &code);
        return static_cast<long>(code);
    }

    // The games it said were written, once it has ended.
    std::vector<int> Written()
    {
        while (Drain()) Sleep(POLL_MS);
        std::vector<int> numbers;
        std::size_t at = 0;
        // Only complete lines are counted; a line cut off by a kill, with no newline, is ignored.
        for (std::size_t end; (end = said_.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string line = said_.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();  // the C runtime's text mode
            // Every non-empty line other than "listo" is the number of a game the writer reported
            // as written.
            if (!line.empty() && line != "listo") numbers.push_back(std::stoi(line));
        }
        return numbers;
    }

private:
    // What is in the pipe; false once it is closed and empty.
    bool Drain()
    {
        for (;;) {
            DWORD available = 0;
            // PeekNamedPipe fails once the write end is closed and the pipe is empty, which ends
            // Drain with false.
            if (!PeekNamedPipe(output_.Get(), nullptr, 0, nullptr, &available, nullptr)) return false;
            if (available == 0) return true;
            // Reads exactly what Peek reported, so ReadFile never blocks waiting for more.
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (!ReadFile(output_.Get(), chunk.data(), available, &got, nullptr)) return false;
            said_.append(chunk, 0, got);
        }
    }

    OwnedHandle process_;
    OwnedHandle output_;
    std::string said_;
};

TEST(RecordFile, TwoWritersLoseNothing)
{
    // Both writers share one folder and run at the same time.
    Folder folder;
    Writer first(folder.Path(), 0, WRITER_GAMES);
    Writer second(folder.Path(), SECOND_WRITER_FIRST, WRITER_GAMES);
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_EQ(first.Ended(WRITERS_END_WITHIN_MS), 0);
    EXPECT_EQ(second.Ended(WRITERS_END_WITHIN_MS), 0);
    EXPECT_EQ(first.Written().size(), static_cast<std::size_t>(WRITER_GAMES));
    EXPECT_EQ(second.Written().size(), static_cast<std::size_t>(WRITER_GAMES));

    const RecordRead read = OnDisk(folder);
    ASSERT_EQ(read.verdict, RecordVerdict::Ok);
    std::set<int> all = NumbersFrom(0, WRITER_GAMES);
    const std::set<int> seconds = NumbersFrom(SECOND_WRITER_FIRST, WRITER_GAMES);
    all.insert(seconds.begin(), seconds.end());
    const std::set<int> held = NumbersOf(read.record);
    std::vector<int> lost;
    // Numbers that were written but are missing from the file; any loss is reported along with its
    // count.
    std::set_difference(all.begin(), all.end(), held.begin(), held.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << lost.size() << " games lost, the first " << lost.front();
    EXPECT_EQ(read.record.Totals().games, 2 * WRITER_GAMES);
    EXPECT_EQ(folder.Names(), CLEAN);
}

// One folder's writer after another, each killed at a random moment after it says it starts.
struct KillLane {
    // One folder per lane, reused across rounds, so each writer continues from the record the
    // previous kill left.
    Folder folder;
    // Number the next writer starts from, equal to the games the file held after the previous
    // round.
    int next = 0;  // the games the file holds, numbered from 0
    std::unique_ptr<Writer> writer;
    // Zero until the writer has printed "listo"; after that, the moment at which it is killed.
    ULONGLONG killAt = 0;  // once it has said it starts
    bool killed = false;
};

TEST(RecordFile, KilledWriterLeavesAWholeRecord)
{
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(20250314);
    std::uniform_int_distribution<int> killAfter(0, KILL_WITHIN_MS);
    std::vector<KillLane> lanes(KILL_LANES);
    int leftTemporary = 0;
    // 200 kills over 4 lanes is 50 rounds, one kill per lane each round.
    for (int round = 0; round < KILL_ROUNDS / KILL_LANES; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (KillLane& lane : lanes) {
            lane.writer = std::make_unique<Writer>(lane.folder.Path(), lane.next, 0);
            ASSERT_TRUE(lane.writer->Started());
            lane.killAt = 0;
            lane.killed = false;
        }
        const ULONGLONG start = GetTickCount64();
        for (int killed = 0; killed < KILL_LANES;) {
            ASSERT_LT(GetTickCount64() - start, READY_WITHIN_MS) << "a writer never said it starts";
            for (KillLane& lane : lanes) {
                if (lane.killed) continue;
                // The kill moment is chosen once, between 0 and 25 ms after the first time the
                // writer is seen to be ready.
                if (lane.killAt == 0 && lane.writer->SaysReady()) lane.killAt = GetTickCount64() + killAfter(random);
                if (lane.killAt != 0 && GetTickCount64() >= lane.killAt) {
                    lane.writer->Kill();
                    lane.killed = true;
                    ++killed;
                }
            }
            Sleep(POLL_MS);
        }

        for (KillLane& lane : lanes) {
            // Every game it said was written is there, and at most the one it was writing besides.
            const std::vector<int> written = lane.writer->Written();
            // A writer started at next = 10 that reported 10, 11 and 12 gives said = 13; the file
            // must then hold 13 or 14 games.
            const int said = written.empty() ? lane.next : written.back() + 1;
            // No file only while no write has ended yet.
            const bool first = GetFileAttributesW(lane.folder.File(RECORD_FILE_NAME).c_str()) == INVALID_FILE_ATTRIBUTES;
            if (first) {
                ASSERT_EQ(said, 0);
            }
            const RecordRead read = first ? RecordRead{} : OnDisk(lane.folder);
            ASSERT_EQ(read.verdict, RecordVerdict::Ok)
                << "line " << read.line << ", after " << written.size() << " writes";
            const int held = read.record.Totals().games;
            ASSERT_GE(held, said);
            ASSERT_LE(held, said + 1);
            // Only the newest MAX_KEPT_GAMES are kept: with held at 5 and the limit above that,
            // oldestKept is 0 and the record must hold exactly 0 to 4.
            const int oldestKept = std::max(0, held - static_cast<int>(MAX_KEPT_GAMES));
            ASSERT_EQ(NumbersOf(read.record), NumbersFrom(oldestKept, held - oldestKept));

            // At most the one temporary of the write it killed.
            std::set<std::wstring> strays = lane.folder.Names();
            // Whatever remains once the record and lock are removed must be, at most, the single
            // temporary of the write that was killed.
            for (const std::wstring& name : CLEAN) strays.erase(name);
            ASSERT_LE(strays.size(), 1u);
            if (!strays.empty()) {
                ASSERT_EQ(Narrow(*strays.begin()), Narrow(RECORD_TEMPORARY_NAME));
                ++leftTemporary;
            }
            // The next writer continues after every game the file holds, including a last one that
            // finished but was not reported.
            lane.next = held;
        }
    }
    int games = 0;
    for (KillLane& lane : lanes) {
        games += lane.next;
        // A normal write after all the kills must succeed, add one game and clear any leftover
        // temporary.
        RecordFile file(lane.folder.Path());
        ASSERT_TRUE(file.Add(NumberedGame(lane.next)).ok);
        EXPECT_EQ(file.Load().record.Totals().games, lane.next + 1);
        EXPECT_EQ(lane.folder.Names(), CLEAN);
    }
    std::printf("%d writers killed, %d games written; %d kills left a temporary\n", KILL_ROUNDS, games,
                leftTemporary);
}

TEST(RecordWriter, RefusesAMalformedCommandLine)
{
    // One argument instead of the three the writer expects.
    std::wstring command = solitario::testing::QuotedArgument(writerPath) + L" only-one";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(writerPath.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    const OwnedHandle process(info.hProcess);
    CloseHandle(info.hThread);
    // The writer must exit on its own within the wait, with EXIT_MALFORMED as its code.
    ASSERT_EQ(WaitForSingleObject(process.Get(), KILLED_END_WITHIN_MS), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, static_cast<DWORD>(solitario::testing::EXIT_MALFORMED));
}

}  // namespace
}  // namespace solitario::pista

int wmain(int argc, wchar_t** argv)
{
    // InitGoogleTest removes gtest's own flags from argc and argv first, so the check below sees
    // only the writer's path.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || GetFileAttributesW(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        std::fputws(L"usage: record_file_tests RECORD_WRITER.exe (an existing file)\n", stderr);
        // A missing or wrong argument gives the same exit code that record_writer uses for a
        // malformed command line.
        return solitario::testing::EXIT_MALFORMED;
    }
    solitario::pista::writerPath = argv[1];
    return RUN_ALL_TESTS();
}
