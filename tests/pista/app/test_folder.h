// A folder of a test's own under the temporary folder, removed with its files at the end.
#pragma once

#include <windows.h>

#include <set>
#include <string>

namespace solitario::pista::testing {

// A folder of its own under the temporary folder, removed with its files.
class Folder {
public:
    explicit Folder(const wchar_t* prefix = L"pista_test_") : prefix_(prefix)
    {
        static int made = 0;
        wchar_t temporary[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temporary);
        path_ = std::wstring(temporary) + prefix_ + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++made);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~Folder()
    {
        for (const std::wstring& name : Names()) DeleteFileW(File(name.c_str()).c_str());
        RemoveDirectoryW(path_.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }

    std::set<std::wstring> Names() const
    {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW found{};
        const HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.insert(name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    }

private:
    std::wstring prefix_;
    std::wstring path_;
};

}  // namespace solitario::pista::testing
