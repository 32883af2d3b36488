// What Pista's window shows the player: the headline large, in the colour of the click it names,
// the sentences below it and the details in small type, laid out for the window's DPI.
#pragma once

#include <windows.h>

#include "draw/gdi.h"
#include "pista/app/advice_words.h"

namespace solitario::pista {

// Pixels at 96 dpi; everything on the window is scaled from them (Scaled).
constexpr int VIEW_DPI = 96;
constexpr int VIEW_MARGIN = 12;
constexpr int HEADLINE_HEIGHT = 22;
constexpr int SENTENCE_HEIGHT = 17;
constexpr int DETAIL_HEIGHT = 14;

int Scaled(int pixels, int dpi);

// The window's type face at `height` pixels (already scaled) and `weight`.
OwnedFont ViewFont(int height, int weight);

// The window's DPI, or the system's where the platform has no per-window DPI.
int DpiOf(HWND window);

// Draws the words in `area` (the window's client pixels); returns the bottom of what it drew.
int PaintWords(HDC dc, RECT area, const Words& words, int dpi);

// The headline's colour for each counsel.
COLORREF CounselColour(Counsel counsel);

}  // namespace solitario::pista
