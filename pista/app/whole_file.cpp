/*
 * Reads and writes Pista's small text files whole. ReadWhole opens with every sharing flag,
 * retrying while another program holds the file, and reads up to a size limit. WriteWhole writes
 * and flushes a temporary with WriteFlushed, then renames it over the file with PutInPlace. The
 * temporary is deleted when either step fails. Retried, used by the open and the rename, repeats a
 * step only while its error is one Passing lists.
 */
#include "pista/app/whole_file.h"

#include "pista/app/owned_handle.h"

namespace solitario::pista {

namespace {

constexpr wchar_t SEPARATOR = L'\\';

}  // namespace

std::wstring Joined(const std::wstring& folder, const wchar_t* name)
{
    // A folder already ending in either slash gets no second one, and an empty folder gives the
    // bare name.
    if (folder.empty() || folder.back() == SEPARATOR || folder.back() == L'/') return folder + name;
    return folder + SEPARATOR + name;
}

bool Passing(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring ErrorText(DWORD error) { return L" (error " + std::to_wstring(error) + L")"; }

FileText ReadWhole(const std::wstring& path, std::size_t maxBytes, DWORD waitMs)
{
    FileText read;
    OwnedHandle file;
    // FILE_SHARE_DELETE lets a writer's rename replace the file while it is open here.
    const DWORD opened = Retried(waitMs, [&] {
        file = OwnedHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(file);
    });
    // File-not-found is not a passing error, so it returns at once. A missing folder gives a
    // different error and comes back as Failed.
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
    // The size is checked before any memory is taken for the text.
    if (size.QuadPart > static_cast<LONGLONG>(maxBytes)) {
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

DWORD WriteFlushed(const std::wstring& path, const std::string& text)
{
    // No sharing and CREATE_ALWAYS truncate any leftover temporary and keep others out while it is
    // written.
    const OwnedHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return GetLastError();
    // A short write with no error is still reported as a failure.
    if (written != text.size()) return ERROR_WRITE_FAULT;
    // The flush comes before the rename, so the name never points at text that is not yet on the
    // disk.
    if (!FlushFileBuffers(file.Get())) return GetLastError();
    return ERROR_SUCCESS;
}

DWORD PutInPlace(const std::wstring& temporary, const std::wstring& path, DWORD waitMs)
{
    return Retried(waitMs, [&] {
        return MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    });
}

DWORD WriteWhole(const std::wstring& path, const std::wstring& temporary, const std::string& text, DWORD waitMs)
{
    DWORD error = WriteFlushed(temporary, text);
    if (error == ERROR_SUCCESS) error = PutInPlace(temporary, path, waitMs);
    // The error from the first failing step is kept; deleting the temporary does not change it.
    if (error != ERROR_SUCCESS) DeleteFileW(temporary.c_str());
    return error;
}

}  // namespace solitario::pista
