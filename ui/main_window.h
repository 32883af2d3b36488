// The program's one window: a dialog built from an in-memory template, holding the seven
// drawing surfaces, run modally with a Sleep-based message loop.
#pragma once

#include <windows.h>

#include <cstdint>

namespace solitario {

using DialogCallback = std::int32_t (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main window, set right after CreateMainWindow has made it and never cleared: the prompts
// are owned by it.
extern HWND mainWindow;

std::int32_t ProgramMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine,
                         int showCommand);
std::int32_t ShowMainWindow(HWND parent);
void EndMainWindow(HWND window, std::int32_t result);
INT_PTR CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The steps of ShowMainWindow, apart so that tests can drive a window without the modal loop:
// create the hidden window with its surfaces; give the callback its start signal, attach it and
// show the window; run the loop until the window is gone.
HWND CreateMainWindow(HWND parent);
void StartMainWindow(HWND window, DialogCallback callback);
std::int32_t RunMainWindow(HWND window);

// The dialog window that last became active, or null when none is.
HWND ActiveDialog();

// The window layer's event pump for the deal: one pending message, or else a 1 ms sleep.
void PumpEvents();

}  // namespace solitario
