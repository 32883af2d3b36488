// The player's record written off the window's thread: RecordFile's calls wait for the disk and
// for another Pista's write for up to a few seconds. The worker loads the record as it starts,
// writes each ended game handed to it, and posts a message to the window after each: the window
// then takes the record as the file now holds it (Latest). Games still waiting as Pista closes are
// written before the worker ends.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>

#include "pista/app/owned_handle.h"
#include "pista/app/record_file.h"
#include "pista/game_record.h"

namespace solitario::pista {

class RecordWorker {
public:
    // The record in `folder` (PlayerRecordFolder()); `message` posted to `window` when it changed.
    RecordWorker(std::wstring folder, HWND window, UINT message);
    ~RecordWorker();
    RecordWorker(const RecordWorker&) = delete;
    RecordWorker& operator=(const RecordWorker&) = delete;

    explicit operator bool() const { return static_cast<bool>(thread_); }

    void Add(const PlayedGame& game);
    // The record as the last load or write left it, once there is one, and its line for the player.
    std::optional<RecordFileResult> Latest();

private:
    static DWORD WINAPI Run(void* self);
    void Work();

    RecordFile file_;  // the worker thread's alone
    HWND window_;
    UINT message_;

    CRITICAL_SECTION guard_;
    // Under the guard:
    std::deque<PlayedGame> games_;
    std::optional<RecordFileResult> latest_;
    bool stopping_ = false;

    OwnedHandle wake_;  // an auto-reset event: a game came, or the worker must stop
    OwnedHandle thread_;
};

}  // namespace solitario::pista
