#include "ui/platform_loops.h"

#include <windows.h>

namespace solitario {

namespace {

constexpr int QUIT_CODE = 0;

int scopesOpen = 0;
bool ending = false;  // the window went while a scope was open: every loop still open is to end

}  // namespace

PlatformLoopScope::PlatformLoopScope() { ++scopesOpen; }

PlatformLoopScope::~PlatformLoopScope()
{
    --scopesOpen;
    if (!ending) return;
    if (scopesOpen > 0) {
        // A loop further out may still wait: Wine's move and size loops take the quit message
        // off the queue without posting it again for the loops outside them.
        PostQuitMessage(QUIT_CODE);
        return;
    }
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    ending = false;
}

void EndPlatformLoops()
{
    if (scopesOpen == 0) return;
    ending = true;
    PostQuitMessage(QUIT_CODE);
}

}  // namespace solitario
