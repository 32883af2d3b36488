// Text output on the selected surface: fonts from one program-wide list, a drawing position
// that advances line by line, and numbers written with a sign place and a trailing blank.
// Texts are Windows-1252 and reach the window system as UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace solitario {

enum FontStyle : unsigned {
    FONT_REGULAR = 0,
    FONT_BOLD = 1,
    FONT_ITALIC = 2,
    FONT_UNDERLINE = 4,
};

void SelectFont(const char* face, int points, unsigned style);
void SetTextPosition(double x, double y);
void PrintText(std::string_view text);
void PrintNumber(std::int32_t value);

// How many fonts the program has made so far.
int FontsMade();

// Windows-1252 to UTF-16.
std::wstring FromWindows1252(std::string_view text);

}  // namespace solitario
