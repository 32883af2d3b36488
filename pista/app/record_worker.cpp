/*
 * Runs a thread that owns a RecordFile. It loads the record first, then writes queued games one at
 * a time, storing each result for Latest to copy under the critical section before posting the
 * window's message. Add queues a game and sets the auto-reset event. The destructor sets the stop
 * flag and waits for the thread to finish the queue.
 */
#include "pista/app/record_worker.h"

#include <utility>

namespace solitario::pista {
namespace {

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

RecordWorker::RecordWorker(std::wstring folder, HWND window, UINT message)
    : file_(std::move(folder)), window_(window), message_(message)
{
    InitializeCriticalSection(&guard_);
    wake_ = OwnedHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // Without the event no thread starts, and operator bool reports the worker unusable.
    if (wake_) thread_ = OwnedHandle(CreateThread(nullptr, 0, &RecordWorker::Run, this, 0, nullptr));
}

RecordWorker::~RecordWorker()
{
    if (thread_) {
        {
            const Lock lock(guard_);
            stopping_ = true;
        }
        SetEvent(wake_.Get());
        // The games still waiting are written first: a game ended is the player's.
        WaitForSingleObject(thread_.Get(), INFINITE);
    }
    thread_.Reset();
    DeleteCriticalSection(&guard_);
}

void RecordWorker::Add(const PlayedGame& game)
{
    {
        const Lock lock(guard_);
        games_.push_back(game);
    }
    SetEvent(wake_.Get());
}

std::optional<RecordFileResult> RecordWorker::Latest()
{
    const Lock lock(guard_);
    return latest_;
}

DWORD WINAPI RecordWorker::Run(void* self)
{
    static_cast<RecordWorker*>(self)->Work();
    return 0;
}

void RecordWorker::Work()
{
    std::optional<RecordFileResult> result = file_.Load();
    for (;;) {
        if (result) {
            {
                const Lock lock(guard_);
                latest_ = std::move(result);
            }
            result.reset();
            PostMessageW(window_, message_, 0, 0);
        }
        std::optional<PlayedGame> game;
        bool stopping = false;
        {
            const Lock lock(guard_);
            // One game per pass: the guard is not held while the disk is written, so Add never
            // waits on a write.
            if (!games_.empty()) {
                game = games_.front();
                games_.pop_front();
            }
            stopping = stopping_;
        }
        if (game) {
            result = file_.Add(*game);
            continue;
        }
        // Stopping is heeded only once the queue is empty, so games queued before the destructor
        // are still written.
        if (stopping) break;
        // The event stays set after a SetEvent that came before this wait, so no wake is lost.
        WaitForSingleObject(wake_.Get(), INFINITE);
    }
    // A game whose write failed waits in the file's hands: one more try before Pista ends.
    if (file_.Pending() > 0) file_.SavePending();
}

}  // namespace solitario::pista
