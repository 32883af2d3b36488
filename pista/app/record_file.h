// The player's record on the disk: registro.txt in PlayerRecordFolder() (record_folder.h:
// %APPDATA%\Pista), in the text of pista/game_record.h. Every Pista of the player shares it.
//
// - One writer at a time. A write reads the file, adds its games and writes the whole anew, all
//   under the lock: registro.lock beside it, opened without sharing (retried for up to
//   RECORD_LOCK_WAIT_MS). Two Pistas ending games together each add theirs to what the other
//   wrote. The lock file stays; a killed Pista's lock goes with its handle.
// - Never half written. The text goes to registro.nuevo beside the file, is flushed to the disk,
//   and is renamed over the file in one step (MoveFileExW, replacing, write-through; not
//   ReplaceFileW, which moves the old file away first: see PutInPlace). A write killed at any
//   moment leaves the file as it was or as it became. A temporary left by such a write is
//   removed by the next one, or, when no record is there and it reads whole, made the record:
//   there is never more than one.
// - A program holding the file open (a reader that does not share deletion, an antivirus) delays
//   the replacement: it is retried for up to RECORD_REPLACE_WAIT_MS, then the write is reported
//   failed. A game whose write failed is kept, and written with the next game or SavePending.
// - A file that is not a record of ours, or is damaged or cut short, is moved aside once to
//   registro-ilegible.txt (replacing an earlier one) and a new record started, with one line
//   for the player. A newer Pista's record is left alone and nothing is written.
//
// The calls wait for the disk, and for another Pista's write, for up to a few seconds: not for
// the window's thread while it draws.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pista/game_record.h"

namespace solitario::pista {

constexpr const wchar_t* RECORD_FILE_NAME = L"registro.txt";
constexpr const wchar_t* RECORD_LOCK_NAME = L"registro.lock";
constexpr const wchar_t* RECORD_TEMPORARY_NAME = L"registro.nuevo";
constexpr const wchar_t* RECORD_ASIDE_NAME = L"registro-ilegible.txt";

// Another Pista's write takes milliseconds: a lock still held after this is a stuck one.
constexpr DWORD RECORD_LOCK_WAIT_MS = 3000;
// How long a program holding the file may delay the replacement before the write gives up.
constexpr DWORD RECORD_REPLACE_WAIT_MS = 1000;

struct RecordFileResult {
    bool ok = false;       // read, and written when there were games to write
    PlayerRecord record;   // the record as the file now holds it; empty when not ok
    std::wstring message;  // one line for the player in Spanish, empty when there is nothing to say
};

class RecordFile {
public:
    // The record in this folder: PlayerRecordFolder(), or a test's own.
    explicit RecordFile(std::wstring folder);

    // The record as it stands, for the window. A damaged file is moved aside here too.
    RecordFileResult Load();

    // Records an ended game, with any still waiting from a failed write. Not ok: the games wait
    // for the next call (a game already written is never written twice: see SameGame).
    RecordFileResult Add(const PlayedGame& game);
    RecordFileResult SavePending();
    std::size_t Pending() const { return pending_.size(); }

    const std::wstring& Path() const { return path_; }
    const std::wstring& Folder() const { return folder_; }

private:
    RecordFileResult Update(bool write);

    std::wstring folder_;
    std::wstring path_;
    std::vector<PlayedGame> pending_;
};

}  // namespace solitario::pista
