#include "pista/app/record_file.h"

#include <utility>

#include "pista/app/owned_handle.h"
#include "pista/app/whole_file.h"

namespace solitario::pista {
namespace {

// The record's own waits, for the file's shared steps (whole_file.h).
FileText ReadRecordText(const std::wstring& path)
{
    return ReadWhole(path, MAX_RECORD_BYTES, RECORD_REPLACE_WAIT_MS);
}

DWORD PutRecordInPlace(const std::wstring& temporary, const std::wstring& path)
{
    return PutInPlace(temporary, path, RECORD_REPLACE_WAIT_MS);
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
    const FileText read = ReadRecordText(path_);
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
            const FileText stray = ReadRecordText(temporary);
            adopted = stray.kind == FileText::Kind::Text && ParseRecord(stray.text).verdict == RecordVerdict::Ok &&
                      PutRecordInPlace(temporary, path_) == ERROR_SUCCESS;
        }
        if (!adopted) DeleteFileW(temporary.c_str());
    }

    PlayerRecord record;
    const FileText read = ReadRecordText(path_);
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
    const DWORD placed = written == ERROR_SUCCESS ? PutRecordInPlace(temporary, path_) : written;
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
