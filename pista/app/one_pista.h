// One Pista for the player: two would each read the table, each place a mark on it and each
// record the same games. The first Pista holds a named mutex of the player's session while it
// runs; a Pista started after it finds the first one's window, brings it forward and ends. The
// mutex goes with the process, however it ends, so a Pista started after one that ended (or was
// killed) is the first again.
#pragma once

#include <windows.h>

#include "pista/app/owned_handle.h"

namespace solitario::pista {

// Per session: Local\ names are the logged-on player's own.
constexpr const wchar_t* ONE_PISTA_MUTEX = L"Local\\PistaSolitarioBrevan";
// A Pista that holds the mutex with no window yet is starting, one whose window is gone is
// ending: the mutex is asked for again for this long before the later Pista gives up and ends.
constexpr DWORD ONE_PISTA_WAIT_MS = 5000;
constexpr DWORD ONE_PISTA_RETRY_MS = 50;

class OnePista {
public:
    // Takes the mutex; when another Pista has it, brings that one's window (of this class)
    // forward instead.
    explicit OnePista(const wchar_t* windowClass);

    // This Pista is the player's one: it goes on.
    bool First() const { return first_; }

private:
    OwnedHandle mutex_;
    bool first_ = false;
};

}  // namespace solitario::pista
