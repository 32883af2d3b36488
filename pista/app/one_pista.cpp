#include "pista/app/one_pista.h"

#include <utility>

namespace solitario::pista {
namespace {

// The window of a Pista that is still running, or null.
HWND RunningPistaWindow(const wchar_t* windowClass)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        const OwnedHandle owner(OpenProcess(SYNCHRONIZE, FALSE, process));
        if (owner && WaitForSingleObject(owner.Get(), 0) == WAIT_TIMEOUT) return window;
    }
    return nullptr;
}

}  // namespace

OnePista::OnePista(const wchar_t* windowClass)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        OwnedHandle mutex(CreateMutexW(nullptr, TRUE, ONE_PISTA_MUTEX));
        if (!mutex) {
            // No mutex to be had (the name taken by an object of another kind): Pista runs anyway.
            first_ = true;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            mutex_ = std::move(mutex);
            first_ = true;
            return;
        }
        if (const HWND first = RunningPistaWindow(windowClass)) {
            if (IsIconic(first)) ShowWindow(first, SW_RESTORE);
            SetForegroundWindow(first);
            return;
        }
        if (GetTickCount64() - start >= ONE_PISTA_WAIT_MS) return;
        Sleep(ONE_PISTA_RETRY_MS);
    }
}

}  // namespace solitario::pista
