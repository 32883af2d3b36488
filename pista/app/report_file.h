// The report file of --report: replaced whole, never seen half written.
#pragma once

#include <string>

namespace solitario::pista {

// Writes `text` beside `path` and moves it into place; false when either step fails.
bool ReplaceFile(const std::wstring& path, const std::string& text);

}  // namespace solitario::pista
