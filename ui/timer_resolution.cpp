/*
 * Loads WINMM, looks up timeBeginPeriod and timeEndPeriod by name and asks for a 1 ms period; the
 * destructor ends that period, then unloads the library.
 */
#include "ui/timer_resolution.h"

#include <mmsystem.h>

namespace solitario {

namespace {

constexpr UINT TIMER_RESOLUTION_MS = 1;

template <typename Function>
Function Entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

FineTimerResolution::FineTimerResolution() : winmm_(LoadLibraryW(L"winmm.dll"))
{
    if (!winmm_) return;
    const auto beginPeriod = Entry<PeriodFunction>(winmm_, "timeBeginPeriod");
    const auto endPeriod = Entry<PeriodFunction>(winmm_, "timeEndPeriod");
    if (beginPeriod && endPeriod && beginPeriod(TIMER_RESOLUTION_MS) == TIMERR_NOERROR) {
        // Kept only on success, so timeEndPeriod is called only after a timeBeginPeriod that
        // succeeded; if either entry is missing, neither is called.
        endPeriod_ = endPeriod;
    }
}

FineTimerResolution::~FineTimerResolution()
{
    if (endPeriod_) endPeriod_(TIMER_RESOLUTION_MS);
    if (winmm_) FreeLibrary(winmm_);
}

}  // namespace solitario
