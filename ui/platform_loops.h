// The platform's own modal loops, run inside the main window's default handling: a move or a
// size of a window (Alt+Space, Move or Size, or a drag of the caption), the window menu, the
// prompts' message boxes. Each reads the thread's queue itself and runs until an event of its own
// ends it. When the main window goes from inside one of them (a close from another program is
// dispatched by whatever loop runs), Wine's move and size loops wait for a button release or a
// key that can no longer come, and the game would run on without a window.
#pragma once

namespace solitario {

// Marks the handling of one message of the main window, during which a platform loop may run.
class PlatformLoopScope {
public:
    PlatformLoopScope();
    ~PlatformLoopScope();
    PlatformLoopScope(const PlatformLoopScope&) = delete;
    PlatformLoopScope& operator=(const PlatformLoopScope&) = delete;
};

// Called when the main window goes: every platform loop still under way is made to end, by the
// quit message that ends each of them; the last scope to close takes it off the queue again, so
// that no later loop (a later window's prompt) meets it.
void EndPlatformLoops();

}  // namespace solitario
