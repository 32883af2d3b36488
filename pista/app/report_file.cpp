#include "pista/app/report_file.h"

#include "pista/app/whole_file.h"

namespace solitario::pista {

namespace {

// A script reading the report holds it for a moment: the replacement waits that long for it.
constexpr DWORD REPORT_WAIT_MS = 200;

}  // namespace

bool ReplaceFile(const std::wstring& path, const std::string& text)
{
    return WriteWhole(path, path + L".new", text, REPORT_WAIT_MS) == ERROR_SUCCESS;
}

}  // namespace solitario::pista
