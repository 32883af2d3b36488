// The companion's mind on a thread of its own: a search for the deal can take seconds (a game
// first seen in its middle, searched over the whole day), and the window must go on answering
// meanwhile. The window hands each new record over and is told by a message when an advice is
// ready; records are advised in the order they came, so that the mind follows the game click by
// click, but only the advice on the newest record is handed back.
#pragma once

#include <windows.h>

#include <deque>
#include <optional>

#include "pista/advisor.h"

namespace solitario::pista {

class AdviceWorker {
public:
    // Posts `message` to `window` whenever the advice on the newest record is ready.
    AdviceWorker(HWND window, UINT message);
    ~AdviceWorker();
    AdviceWorker(const AdviceWorker&) = delete;
    AdviceWorker& operator=(const AdviceWorker&) = delete;

    explicit operator bool() const { return thread_ != nullptr; }

    // Hands a record over with the hint for its game; returns the record's number.
    long Submit(const ScreenRecord& record, std::optional<int> hintMs);
    // Hands over a record read once, to be advised only if one click on the game's only deal
    // leads to it (Advisor::SeeNextClick); another record leaves the mind as it was, and no
    // advice on it comes back.
    long SubmitNextClick(const ScreenRecord& record);
    // The advice on record `number`, when it is ready and no newer record has come.
    std::optional<Advice> AdviceOn(long number);

private:
    struct Job {
        long number = 0;
        ScreenRecord record;
        std::optional<int> hintMs;
        bool nextClickOnly = false;
    };

    long Push(Job job);
    static DWORD WINAPI Run(void* self);
    void Work();

    HWND window_;
    UINT message_;
    Advisor advisor_;  // the worker thread's alone

    CRITICAL_SECTION guard_;
    // Under the guard:
    std::deque<Job> jobs_;
    long submitted_ = 0;
    long advisedNumber_ = 0;
    Advice advised_;
    bool stopping_ = false;

    HANDLE wake_ = nullptr;  // an auto-reset event: jobs came, or the worker must stop
    HANDLE thread_ = nullptr;
};

}  // namespace solitario::pista
