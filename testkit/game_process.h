// The game run as a process of its own and seen from another program, as a tool or an attacker
// sees it: started, its window found, its table read from the screen, clicked with the mouse,
// asked whether it still answers, and ended.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace solitario::testing {

class GameProcess {
public:
    GameProcess() = default;
    // A game still running when its owner goes is ended, so that the next one meets no stray
    // window or input of it.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts the executable and waits until its main window shows and the screen holds its
    // first deal still; false when it never shows or the screen cannot be read.
    bool Start(const std::wstring& exe);

    HWND Window() const { return window_; }
    // The surface with the control id, as the window had it when the game started.
    HWND Surface(std::int32_t controlId) const;
    const std::vector<HWND>& Surfaces() const { return surfaces_; }
    const RECT& Frame() const { return frame_; }  // where the window was when the game started
    DWORD ProcessId() const { return process_.dwProcessId; }
    DWORD ThreadId() const { return process_.dwThreadId; }  // the game's one thread

    bool Running() const;
    // Whether the game handles a message sent to its window within `timeoutMs`.
    bool Answers(DWORD timeoutMs) const;
    // Waits up to `timeoutMs` for the game to end; its exit code, or nothing if it still runs.
    bool EndsWithin(DWORD timeoutMs, DWORD& exitCode) const;

    // The client area as the screen shows it once the game has repainted all of it, every
    // surface shows a picture and the whole holds still; empty when the screen could not be read.
    std::vector<std::uint32_t> Table() const;

    // Whether the screen shows, within `timeoutMs`, the stock as it was when the game had just
    // started: a deal ended, ready for the player's first click. The stock is empty while a new
    // deal runs, and the game draws its back last, after the deal, when it takes clicks again.
    bool ShowsANewDealWithin(DWORD timeoutMs) const;

    // The game's Yes/No prompt, or null when none is open.
    HWND Prompt() const;
    // Whether the prompt opens within `timeoutMs`.
    bool PromptWithin(DWORD timeoutMs) const;

private:
    bool SurfacesPainted(const std::vector<std::uint32_t>& pixels) const;

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    RECT frame_{};
    std::vector<HWND> surfaces_;
    std::vector<std::uint32_t> newDeal_;  // the table as the screen showed it after the start
};

// A player's click in the middle of a control, through the input queue as the mouse gives it.
void PlayerClick(HWND control);

}  // namespace solitario::testing
