/*
 * Runs the Advisors on a thread of their own, one per GameKey, fed by a queue kept under a
 * critical section. Push numbers each job, marks it as its game's newest and wakes the thread
 * through an auto-reset event. Work drains the queue and runs See or SeeNextClick outside the
 * lock. It stores a result only while its job is still its game's newest, then posts `message_` to
 * the window, which fetches the advice with AdviceOn. Only the worker thread touches the advisors.
 */
#include "pista/app/advice_worker.h"

namespace solitario::pista {

namespace {

// Holds the guard for a scope.
class Lock {
public:
    explicit Lock(CRITICAL_SECTION& guard) : guard_(guard) { EnterCriticalSection(&guard_); }
    ~Lock() { LeaveCriticalSection(&guard_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& guard_;
};

}  // namespace

AdviceWorker::AdviceWorker(HWND window, UINT message) : window_(window), message_(message)
{
    InitializeCriticalSection(&guard_);
    // Auto-reset: pushes made before the thread wakes collapse into one wake, which is enough
    // because Work empties the whole queue each time.
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake_) thread_ = CreateThread(nullptr, 0, &AdviceWorker::Run, this, 0, nullptr);
}

AdviceWorker::~AdviceWorker()
{
    if (thread_) {
        {
            // Set under the lock and with the queue emptied, so Work returns at its next check
            // instead of taking up another job.
            const Lock lock(guard_);
            stopping_ = true;
            jobs_.clear();
        }
        // A search or a decision under way ends within milliseconds: the program is ending, and
        // a thread killed mid-search could leave the heap locked.
        stop_ = true;
        SetEvent(wake_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (wake_) CloseHandle(wake_);
    DeleteCriticalSection(&guard_);
}

long AdviceWorker::Submit(GameKey game, const ScreenRecord& record, std::optional<int> hintMs)
{
    return Push({0, game, record, hintMs, Job::Kind::Record});
}

long AdviceWorker::SubmitNextClick(GameKey game, const ScreenRecord& record)
{
    return Push({0, game, record, std::nullopt, Job::Kind::NextClick});
}

void AdviceWorker::Forget(GameKey game) { Push({0, game, {}, std::nullopt, Job::Kind::Forget}); }

long AdviceWorker::Push(Job job)
{
    long number = 0;
    {
        const Lock lock(guard_);
        number = job.number = ++submitted_;
        // Forget drops the game's stored advice at once, so AdviceOn answers nothing for it. Any
        // other job makes every earlier number of its game stale.
        if (job.kind == Job::Kind::Forget) {
            advised_.erase(job.game);
        } else {
            advised_[job.game].newest = number;
        }
        jobs_.push_back(std::move(job));
    }
    SetEvent(wake_);
    return number;
}

std::optional<Advice> AdviceWorker::AdviceOn(GameKey game, long number)
{
    const Lock lock(guard_);
    const auto it = advised_.find(game);
    // The stored advice must come from this job, and no later job may have been submitted. If 5
    // then 6 are submitted for one game, AdviceOn(game, 5) gives nothing.
    if (it == advised_.end() || it->second.number != number || it->second.newest != number) return std::nullopt;
    return it->second.advice;
}

DWORD WINAPI AdviceWorker::Run(void* self)
{
    static_cast<AdviceWorker*>(self)->Work();
    return 0;
}

void AdviceWorker::Work()
{
    for (;;) {
        WaitForSingleObject(wake_, INFINITE);
        for (;;) {
            Job job;
            {
                const Lock lock(guard_);
                // Checked before each job, so a stop is seen between jobs, not only on waking.
                if (stopping_) return;
                if (jobs_.empty()) break;
                job = jobs_.front();
                jobs_.pop_front();
            }
            if (job.kind == Job::Kind::Forget) {
                advisors_.erase(job.game);
                continue;
            }
            Advisor& advisor = advisors_[job.game];
            advisor.StopWith(&stop_);
            const std::optional<Advice> advice = job.kind == Job::Kind::NextClick
                                                     ? advisor.SeeNextClick(job.record)
                                                     : advisor.See(job.record, job.hintMs);
            // A record one click does not reach stores nothing and posts nothing, and AdviceOn for
            // its number stays empty.
            if (!advice) continue;
            bool newest = false;
            {
                const Lock lock(guard_);
                const auto it = advised_.find(job.game);
                // A game forgotten, or submitted to again, while this job ran drops its result.
                newest = it != advised_.end() && it->second.newest == job.number;
                if (newest) {
                    it->second.number = job.number;
                    it->second.advice = *advice;
                }
            }
            // The message carries nothing: the window asks AdviceOn for the advice, with the lock
            // released.
            if (newest) PostMessageW(window_, message_, 0, 0);
        }
    }
}

}  // namespace solitario::pista
