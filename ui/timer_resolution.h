// A finer sleep for the length of one deal. The deal sleeps a millisecond about 260 times, and at
// Windows' default timer resolution each sleep would last a whole tick, about 15.6 ms. WINMM,
// which sets the resolution, is loaded for that time only: kept loaded, it and the audio
// compression manager it pulls in would stay resident (about 360 KiB) for the rest of the game.
#pragma once

#include <windows.h>

namespace solitario {

class FineTimerResolution {
public:
    FineTimerResolution();
    ~FineTimerResolution();
    FineTimerResolution(const FineTimerResolution&) = delete;
    FineTimerResolution& operator=(const FineTimerResolution&) = delete;

private:
    using PeriodFunction = UINT(WINAPI*)(UINT);
    HMODULE winmm_ = nullptr;
    PeriodFunction endPeriod_ = nullptr;  // set only once the finer resolution is in force
};

}  // namespace solitario
