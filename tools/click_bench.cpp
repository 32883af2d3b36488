// Measures, on the real window, how long a stock click takes until the waste is repainted, and
// how long a deal takes with the window's event pump. Not a test: it prints figures.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/game.h"
#include "ui/controller.h"
#include "ui/main_window.h"

using namespace solitario;

namespace {

constexpr int CLICKS = 500;
constexpr int DEALS = 20;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency)
{
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Report(const char* what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    const double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    std::printf("%s: median %.3f ms, p99 %.3f ms over %zu\n", what, median, p99, samples.size());
}

}  // namespace

int main()
{
    HWND window = CreateMainWindow(nullptr);
    StartMainWindow(window, MainDialogCallback);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);

    // A stock click repaints the panel three times and the waste once before SendMessage returns.
    HWND stock = GetDlgItem(window, 1005);
    std::vector<double> clicks;
    while (static_cast<int>(clicks.size()) < CLICKS) {
        if (CurrentGame().passEnded != 0 || CurrentGame().position >= 46) {
            RestartGame();  // keeps every measured click a two-card turn
            continue;
        }
        QueryPerformanceCounter(&start);
        SendMessageW(stock, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
        SendMessageW(stock, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
        QueryPerformanceCounter(&end);
        clicks.push_back(Milliseconds(start, end, frequency));
    }
    Report("stock click to waste repainted", clicks);

    std::vector<double> deals;
    GameState game;
    for (int i = 0; i < DEALS; ++i) {
        QueryPerformanceCounter(&start);
        NewGame(game, PumpEvents);
        QueryPerformanceCounter(&end);
        deals.push_back(Milliseconds(start, end, frequency));
    }
    Report("deal with the window's event pump", deals);
    DestroyWindow(window);
    return 0;
}
