// Pista's settings, kept between runs as a small text file beside the program. Portable: the
// Windows program reads and writes the file, the native tests check the text.
//
// The file, lines ended by LF (CRLF read too), at most MAX_SETTINGS_BYTES:
//   Pista ajustes 1        what the file is and the version of its format, always first
//   marca 0|1              Pista's mark shown (1 when missing)
//   siempre_visible 0|1    Pista's window above other windows (0 when missing)
//   lugar L T R B          where the player put Pista's window: its left, top, right and bottom
//                          edges in screen pixels, each within +-MAX_SETTINGS_COORDINATE,
//                          right > left and bottom > top; no line while Pista follows the game
// A UTF-8 mark before the first line, as Notepad may save, is skipped; blank lines too. A key is
// lower-case letters, digits and '_', its values after one space or more. A key this version
// does not know is skipped, so that a later program may add one without a new version; a key
// twice, a key without values, or a value out of its range makes the text malformed. A newer
// version is not read at all: its keys may mean other things.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "pista/screen/table_layout.h"

namespace solitario::pista {

constexpr int SETTINGS_VERSION = 1;
constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;
constexpr int MAX_SETTINGS_COORDINATE = 100000;

struct Settings {
    bool markOn = true;
    bool alwaysOnTop = false;
    std::optional<Box> place;  // the window's place when the player moved it
};

enum class SettingsVerdict : std::uint8_t {
    Ok,         // ours and whole, or empty as a file not there: the settings are read
    Malformed,  // not ours, or damaged: defaults; the caller keeps the file aside, once
    Newer,      // a later Pista's: defaults; the caller leaves the file as it is
};

struct SettingsRead {
    Settings settings;  // the defaults unless the verdict is Ok
    SettingsVerdict verdict = SettingsVerdict::Ok;
    int line = 0;           // the first line not understood, from 1; 0 for the text as a whole
    std::wstring message;   // for the player, one line in Spanish; empty when Ok
};

// The text of the settings. A place that would not read back (empty or out of range) is left
// out, so that Pista follows the game again rather than losing every setting to a bad file.
std::string FormatSettings(const Settings& settings);

SettingsRead ParseSettings(const std::string& text);

}  // namespace solitario::pista
