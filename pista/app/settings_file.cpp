/*
 * Loads and saves Pista's settings file in a given folder. LoadSettings reads the file with
 * ReadWhole and parses it, then acts on the result. A missing file gives silent defaults, and a
 * read failure gives defaults with a message. A file that reads Ok supplies its settings, and a
 * newer one is kept unwritable. A malformed or oversized file is renamed aside. SaveSettings
 * formats the settings and writes them whole through a temporary.
 */
#include "pista/app/settings_file.h"

#include "pista/app/whole_file.h"

namespace solitario::pista {

namespace {

// A reader of the settings holds them for a moment only.
constexpr DWORD SETTINGS_WAIT_MS = 500;

}  // namespace

SettingsLoad LoadSettings(const std::wstring& folder)
{
    SettingsLoad load;
    // No folder gives the defaults with no message and writable left true; SaveSettings then
    // refuses with its own message.
    if (folder.empty()) return load;
    const std::wstring path = Joined(folder, SETTINGS_FILE_NAME);
    const FileText read = ReadWhole(path, MAX_SETTINGS_BYTES, SETTINGS_WAIT_MS);
    if (read.kind == FileText::Kind::Absent) return load;
    if (read.kind == FileText::Kind::Failed) {
        load.message = L"No se pueden leer los ajustes de Pista" + ErrorText(read.error) + L": se usan los de siempre.";
        return load;
    }
    // A file over MAX_SETTINGS_BYTES comes back as TooLarge and is treated as malformed, so it is
    // moved aside like a damaged one.
    const SettingsRead parsed =
        read.kind == FileText::Kind::Text ? ParseSettings(read.text) : SettingsRead{{}, SettingsVerdict::Malformed, 0, {}};
    if (parsed.verdict == SettingsVerdict::Ok) {
        load.settings = parsed.settings;
        return load;
    }
    if (parsed.verdict == SettingsVerdict::Newer) {
        load.writable = false;
        load.message = parsed.message;
        return load;
    }
    const std::wstring aside = Joined(folder, SETTINGS_ASIDE_NAME);
    // This replaces any earlier aside file, and the move is retried while another program holds
    // the file.
    const DWORD moved = Retried(SETTINGS_WAIT_MS, [&] {
        return MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
    // The unreadable file stays where it was, and writable false keeps it from being written over.
    if (moved != ERROR_SUCCESS) {
        load.writable = false;
        load.message = L"Los ajustes de Pista no se entienden y no se pueden apartar" + ErrorText(moved) +
                       L": se usan los de siempre.";
        return load;
    }
    load.message = std::wstring(L"Los ajustes de Pista no se entend\u00EDan: quedan aparte como ") +
                   SETTINGS_ASIDE_NAME + L" y se usan los de siempre.";
    return load;
}

bool SaveSettings(const std::wstring& folder, const Settings& settings, std::wstring& message)
{
    if (folder.empty()) {
        message = L"No hay carpeta donde guardar los ajustes de Pista.";
        return false;
    }
    const DWORD error = WriteWhole(Joined(folder, SETTINGS_FILE_NAME), Joined(folder, SETTINGS_TEMPORARY_NAME),
                                   FormatSettings(settings), SETTINGS_WAIT_MS);
    if (error == ERROR_SUCCESS) return true;
    message = L"No se pueden guardar los ajustes de Pista" + ErrorText(error) + L".";
    return false;
}

}  // namespace solitario::pista
