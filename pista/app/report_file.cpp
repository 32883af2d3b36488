#include "pista/app/report_file.h"

#include <windows.h>

namespace solitario::pista {

bool ReplaceFile(const std::wstring& path, const std::string& text)
{
    const std::wstring beside = path + L".new";
    const HANDLE file =
        CreateFileW(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                       written == text.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (!whole) {
        DeleteFileW(beside.c_str());
        return false;
    }
    return MoveFileExW(beside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
           FALSE;
}

}  // namespace solitario::pista
