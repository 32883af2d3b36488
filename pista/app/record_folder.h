// Where the player's record lives: the roaming application data folder's "Pista", as Windows names
// it (FOLDERID_RoamingAppData, else %APPDATA%). Apart from the record file itself so that a
// program that is handed a folder (the tests' writer) does not load the shell to start.
#pragma once

#include <string>

namespace solitario::pista {

constexpr const wchar_t* RECORD_FOLDER_NAME = L"Pista";

// The folder, created when missing; empty when Windows names none or it cannot be made.
std::wstring PlayerRecordFolder();

}  // namespace solitario::pista
