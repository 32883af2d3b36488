// Pista's settings on the disk: ajustes.txt in Pista's folder of the player's application data
// (record_folder.h), in the text of settings.h, written whole beside itself and renamed into place
// (whole_file.h). A file missing gives the defaults without a word; one that is damaged or not
// ours is moved aside once to ajustes-ilegible.txt, the player told in one line, and the defaults
// written in its place at the next change; a later Pista's file is left alone and its settings
// are not changed.
#pragma once

#include <string>

#include "pista/app/settings.h"

namespace solitario::pista {

constexpr const wchar_t* SETTINGS_FILE_NAME = L"ajustes.txt";
constexpr const wchar_t* SETTINGS_TEMPORARY_NAME = L"ajustes.nuevo";
constexpr const wchar_t* SETTINGS_ASIDE_NAME = L"ajustes-ilegible.txt";

struct SettingsLoad {
    Settings settings;     // the defaults unless the file was read
    bool writable = true;  // false for a later Pista's file: nothing is written over it
    std::wstring message;  // one line for the player, empty when there is nothing to say
};

SettingsLoad LoadSettings(const std::wstring& folder);

// Writes the settings whole; false with a line for the player when that failed.
bool SaveSettings(const std::wstring& folder, const Settings& settings, std::wstring& message);

}  // namespace solitario::pista
