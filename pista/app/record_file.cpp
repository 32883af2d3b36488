#include "pista/app/record_file.h"

#include <utility>

#include "pista/app/owned_handle.h"

namespace solitario::pista {
namespace {

constexpr wchar_t SEPARATOR = L'\\';

std::wstring Joined(const std::wstring& folder, const wchar_t* name)
{
    if (folder.empty() || folder.back() == SEPARATOR || folder.back() == L'/') return folder + name;
    return folder + SEPARATOR + name;
}

// Errors that last only while another program holds the file.
bool Passing(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Repeats `step` while it fails with a passing error, for up to `waitMs`. The last error when it
// never succeeded, else ERROR_SUCCESS.
template <typename Step>
DWORD Retried(DWORD waitMs, Step step)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (step()) return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        if (!Passing(error) || GetTickCount64() - start >= waitMs) return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
        Sleep(RECORD_RETRY_EVERY_MS);
    }
}

std::wstring ErrorText(DWORD error) { return L" (error " + std::to_wstring(error) + L")"; }

struct FileText {
    enum class Kind { Absent, Text, TooLarge, Failed } kind = Kind::Failed;
    std::string text;
    DWORD error = ERROR_SUCCESS;
};

// The whole file, shared with every other reader and writer so that it never stands in the way of
// a replacement.
FileText ReadWhole(const std::wstring& path)
{
    FileText read;
    OwnedHandle file;
    const DWORD opened = Retried(RECORD_REPLACE_WAIT_MS, [&] {
        file = OwnedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(file);
    });
    if (opened == ERROR_FILE_NOT_FOUND) {
        read.kind = FileText::Kind::Absent;
        return read;
    }
    if (opened != ERROR_SUCCESS) {
        read.error = opened;
        return read;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) {
        read.error = GetLastError();
        return read;
    }
    if (size.QuadPart > static_cast<LONGLONG>(MAX_RECORD_BYTES)) {
        read.kind = FileText::Kind::TooLarge;
        return read;
    }
    read.text.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < read.text.size()) {
        DWORD chunk = 0;
        if (!ReadFile(file.Get(), read.text.data() + got, static_cast<DWORD>(read.text.size() - got), &chunk, nullptr)) {
            read.error = GetLastError();
            return read;
        }
        if (chunk == 0) break;  // shorter than its size said: what there is is read
        got += chunk;
    }
    read.text.resize(got);
    read.kind = FileText::Kind::Text;
    return read;
}

// The text written to `path` and flushed to the disk; the error, else ERROR_SUCCESS.
DWORD WriteFlushed(const std::wstring& path, const std::string& text)
{
    const OwnedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return GetLastError();
    if (written != text.size()) return ERROR_WRITE_FAULT;
    if (!FlushFileBuffers(file.Get())) return GetLastError();
    return ERROR_SUCCESS;
}

// The temporary put in the record's place in one step: a rename over the old file. ReplaceFileW is
// not one step without a backup file: it moves the old file out of the way first, and may fail
// with the old file gone and the new one not in place (ERROR_UNABLE_TO_MOVE_REPLACEMENT); under
// Wine it moves it to a temporary of its own, and leaves that temporary behind whenever the old
// file is held open.
DWORD PutInPlace(const std::wstring& temporary, const std::wstring& path)
{
    return Retried(RECORD_REPLACE_WAIT_MS, [&] {
        return MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
}

}  // namespace

RecordFile::RecordFile(std::wstring folder)
    : folder_(std::move(folder)), path_(Joined(folder_, RECORD_FILE_NAME))
{
}

RecordFileResult RecordFile::Load()
{
    // The file is only ever replaced whole: reading it needs no lock. A damaged one is looked at
    // again under the lock before it is moved aside, and a missing one beside a temporary too.
    const FileText read = ReadWhole(path_);
    if (read.kind == FileText::Kind::Absent && !Exists(Joined(folder_, RECORD_TEMPORARY_NAME))) return {true, {}, {}};
    if (read.kind == FileText::Kind::Text) {
        RecordRead parsed = ParseRecord(read.text);
        if (parsed.verdict == RecordVerdict::Ok) return {true, std::move(parsed.record), {}};
        if (parsed.verdict == RecordVerdict::Newer) return {false, {}, parsed.message};
    }
    return Update(false);
}

RecordFileResult RecordFile::Add(const PlayedGame& game)
{
    // A game whose write keeps failing waits with the others, up to a record's worth.
    if (pending_.size() >= MAX_KEPT_GAMES) pending_.erase(pending_.begin());
    pending_.push_back(game);
    return Update(true);
}

RecordFileResult RecordFile::SavePending() { return Update(true); }

RecordFileResult RecordFile::Update(bool write)
{
    RecordFileResult result;
    OwnedHandle lock;
    const std::wstring lockPath = Joined(folder_, RECORD_LOCK_NAME);
    const DWORD locked = Retried(RECORD_LOCK_WAIT_MS, [&] {
        lock = OwnedHandle(CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(lock);
    });
    if (locked != ERROR_SUCCESS) {
        result.message = Passing(locked)
                             ? L"Otro Pista est\u00E1 guardando en el registro de partidas: la partida se guardar\u00E1 "
                               L"con la siguiente."
                             : L"No se puede abrir el registro de partidas" + ErrorText(locked) +
                                   L": la partida se guardar\u00E1 con la siguiente.";
        return result;
    }

    // A temporary left by a write killed before its rename: the record, when there is none and it
    // reads whole (the first write, killed between its flush and its rename), else nothing.
    const std::wstring temporary = Joined(folder_, RECORD_TEMPORARY_NAME);
    if (Exists(temporary)) {
        bool adopted = false;
        if (!Exists(path_)) {
            const FileText stray = ReadWhole(temporary);
            adopted = stray.kind == FileText::Kind::Text && ParseRecord(stray.text).verdict == RecordVerdict::Ok &&
                      PutInPlace(temporary, path_) == ERROR_SUCCESS;
        }
        if (!adopted) DeleteFileW(temporary.c_str());
    }

    PlayerRecord record;
    const FileText read = ReadWhole(path_);
    if (read.kind == FileText::Kind::Failed) {
        result.message = L"No se puede leer el registro de partidas" + ErrorText(read.error) +
                         (write ? L": la partida se guardar\u00E1 con la siguiente." : L".");
        return result;
    }
    const bool damaged = read.kind == FileText::Kind::TooLarge;
    if (read.kind == FileText::Kind::Text || damaged) {
        RecordRead parsed = damaged ? RecordRead{{}, RecordVerdict::Malformed, 0, {}} : ParseRecord(read.text);
        if (parsed.verdict == RecordVerdict::Newer) {
            result.message = parsed.message + (write ? L" La partida no se ha guardado." : L"");
            return result;
        }
        if (parsed.verdict == RecordVerdict::Malformed) {
            const std::wstring aside = Joined(folder_, RECORD_ASIDE_NAME);
            const DWORD moved = Retried(RECORD_REPLACE_WAIT_MS, [&] {
                return MoveFileExW(path_.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
                       FALSE;
            });
            if (moved != ERROR_SUCCESS) {
                result.message = L"El registro de partidas no se entiende y no se puede apartar" + ErrorText(moved) +
                                 L": no se toca.";
                return result;
            }
            result.message = std::wstring(L"El registro de partidas no se entend\u00EDa: queda aparte como ") +
                             RECORD_ASIDE_NAME + L" y se empieza uno nuevo.";
        } else {
            record = std::move(parsed.record);
        }
    }

    if (!write || pending_.empty()) {
        result.ok = true;
        result.record = std::move(record);
        return result;
    }
    for (const PlayedGame& game : pending_) record.Add(game);
    const DWORD written = WriteFlushed(temporary, FormatRecord(record));
    const DWORD placed = written == ERROR_SUCCESS ? PutInPlace(temporary, path_) : written;
    if (placed != ERROR_SUCCESS) {
        // The record as it was stays in place, and the games wait here.
        DeleteFileW(temporary.c_str());
        const std::wstring failed = Passing(placed)
                                        ? L"Otro programa tiene abierto el registro de partidas"
                                        : L"No se puede guardar el registro de partidas" + ErrorText(placed);
        result.message += (result.message.empty() ? L"" : L" ") + failed +
                          L": la partida se guardar\u00E1 con la siguiente.";
        return result;
    }
    pending_.clear();
    result.ok = true;
    result.record = std::move(record);
    return result;
}

}  // namespace solitario::pista
