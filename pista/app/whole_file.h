// A small text file read and written whole, as Pista's files are (the record, the settings, the
// report): read shared with every other reader and writer; written to a temporary beside it,
// flushed to the disk and renamed over it in one step, so that a reader or a kill at any moment
// sees the old text or the new one, never a part.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace solitario::pista {

// How often a step that another program holds up is tried again.
constexpr DWORD FILE_RETRY_EVERY_MS = 10;

// `name` in `folder`.
std::wstring Joined(const std::wstring& folder, const wchar_t* name);

bool Exists(const std::wstring& path);

// Errors that last only while another program holds the file.
bool Passing(DWORD error);

// " (error N)", for a message to the player.
std::wstring ErrorText(DWORD error);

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
        Sleep(FILE_RETRY_EVERY_MS);
    }
}

struct FileText {
    enum class Kind { Absent, Text, TooLarge, Failed } kind = Kind::Failed;
    std::string text;
    DWORD error = ERROR_SUCCESS;
};

// The whole file, shared with every other reader and writer so that it never stands in the way of
// a replacement; opening it is retried for up to `waitMs` while another program holds it.
FileText ReadWhole(const std::wstring& path, std::size_t maxBytes, DWORD waitMs);

// The text written to `path` and flushed to the disk; the error, else ERROR_SUCCESS.
DWORD WriteFlushed(const std::wstring& path, const std::string& text);

// The temporary put in the file's place in one step, retried for up to `waitMs` while a reader
// holds the file. ReplaceFileW is not one step without a backup file: it moves the old file out
// of the way first, and may fail with the old file gone and the new one not in place
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT); under Wine it moves it to a temporary of its own, and
// leaves that temporary behind whenever the old file is held open.
DWORD PutInPlace(const std::wstring& temporary, const std::wstring& path, DWORD waitMs);

// The text put in place at `path` through `temporary` (WriteFlushed, then PutInPlace); the
// temporary removed when that fails. The error, else ERROR_SUCCESS.
DWORD WriteWhole(const std::wstring& path, const std::wstring& temporary, const std::string& text, DWORD waitMs);

}  // namespace solitario::pista
