/*
 * Picks the folder for the player's record: the shell's roaming application data folder, else the
 * APPDATA variable, with the Pista folder made inside it.
 */
#include "pista/app/record_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace solitario::pista {
namespace {

constexpr const wchar_t* APPDATA_VARIABLE = L"APPDATA";

std::wstring AppDataVariable()
{
    const DWORD length = GetEnvironmentVariableW(APPDATA_VARIABLE, nullptr, 0);
    // A null buffer yields the size needed, terminator included; zero means the variable is unset.
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    const DWORD written = GetEnvironmentVariableW(APPDATA_VARIABLE, value.data(), length);
    // A count not below the buffer's size means the variable grew between the two calls.
    if (written == 0 || written >= length) return {};
    value.resize(written);
    return value;
}

}  // namespace

std::wstring PlayerRecordFolder()
{
    std::wstring base;
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &known)) && known) {
        base = known;
    }
    CoTaskMemFree(known);
    if (base.empty()) base = AppDataVariable();
    if (base.empty()) return {};
    if (base.back() != L'\\') base += L'\\';
    const std::wstring folder = base + RECORD_FOLDER_NAME;
    // A folder that already exists is as good as a new one.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
    return folder;
}

}  // namespace solitario::pista
