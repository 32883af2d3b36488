// The companion's mind on a thread of its own: a search for the deal can take seconds (a game
// first seen in its middle, searched over the whole day), and the window must go on answering
// meanwhile. The window hands each new record over and is told by a message when an advice is
// ready; records are advised in the order they came, so that the mind follows the game click by
// click, but only the advice on each game's newest record is handed back. Each game's window has
// a mind of its own, forgotten when the window goes.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <map>
#include <optional>

#include "pista/advisor.h"
#include "pista/record_gate.h"

namespace solitario::pista {

class AdviceWorker {
public:
    // Posts `message` to `window` whenever the advice on the newest record is ready.
    AdviceWorker(HWND window, UINT message);
    ~AdviceWorker();
    AdviceWorker(const AdviceWorker&) = delete;
    AdviceWorker& operator=(const AdviceWorker&) = delete;

    explicit operator bool() const { return thread_ != nullptr; }

    // Hands a record of a game over with the hint for it; returns the record's number.
    long Submit(GameKey game, const ScreenRecord& record, std::optional<int> hintMs);
    // Hands over a record read once, to be advised only if one click on the game's only deal
    // leads to it (Advisor::SeeNextClick); another record leaves the mind as it was, and no
    // advice on it comes back.
    long SubmitNextClick(GameKey game, const ScreenRecord& record);
    // The game's window went: its mind is dropped.
    void Forget(GameKey game);
    // The advice on record `number` of the game, when it is ready and no newer record of that
    // game has come.
    std::optional<Advice> AdviceOn(GameKey game, long number);

private:
    struct Job {
        long number = 0;
        GameKey game = 0;
        ScreenRecord record;
        std::optional<int> hintMs;
        enum class Kind : std::uint8_t { Record, NextClick, Forget } kind = Kind::Record;
    };
    struct Advised {
        long newest = 0;  // the game's newest record handed over
        long number = 0;  // the record the advice is on
        Advice advice;
    };

    long Push(Job job);
    static DWORD WINAPI Run(void* self);
    void Work();

    HWND window_;
    UINT message_;
    std::map<GameKey, Advisor> advisors_;  // the worker thread's alone

    CRITICAL_SECTION guard_;
    // Under the guard:
    std::deque<Job> jobs_;
    long submitted_ = 0;
    std::map<GameKey, Advised> advised_;
    bool stopping_ = false;
    std::atomic<bool> stop_{false};  // the minds' searches end: set as the worker is destroyed

    HANDLE wake_ = nullptr;  // an auto-reset event: jobs came, or the worker must stop
    HANDLE thread_ = nullptr;
};

}  // namespace solitario::pista
