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
    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake_) thread_ = CreateThread(nullptr, 0, &AdviceWorker::Run, this, 0, nullptr);
}

AdviceWorker::~AdviceWorker()
{
    if (thread_) {
        {
            const Lock lock(guard_);
            stopping_ = true;
            jobs_.clear();
        }
        SetEvent(wake_);
        // A search under way ends at its own pace: the program is ending, and a thread killed
        // mid-search could leave the heap locked.
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    if (wake_) CloseHandle(wake_);
    DeleteCriticalSection(&guard_);
}

long AdviceWorker::Submit(const ScreenRecord& record, std::optional<int> hintMs)
{
    return Push({0, record, hintMs, false});
}

long AdviceWorker::SubmitNextClick(const ScreenRecord& record) { return Push({0, record, std::nullopt, true}); }

long AdviceWorker::Push(Job job)
{
    long number = 0;
    {
        const Lock lock(guard_);
        number = job.number = ++submitted_;
        jobs_.push_back(std::move(job));
    }
    SetEvent(wake_);
    return number;
}

std::optional<Advice> AdviceWorker::AdviceOn(long number)
{
    const Lock lock(guard_);
    if (advisedNumber_ != number || submitted_ != number) return std::nullopt;
    return advised_;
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
                if (stopping_) return;
                if (jobs_.empty()) break;
                job = jobs_.front();
                jobs_.pop_front();
            }
            const std::optional<Advice> advice =
                job.nextClickOnly ? advisor_.SeeNextClick(job.record) : advisor_.See(job.record, job.hintMs);
            if (!advice) continue;
            bool newest = false;
            {
                const Lock lock(guard_);
                newest = job.number == submitted_;
                if (newest) {
                    advisedNumber_ = job.number;
                    advised_ = *advice;
                }
            }
            if (newest) PostMessageW(window_, message_, 0, 0);
        }
    }
}

}  // namespace solitario::pista
