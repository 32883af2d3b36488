// Pista's settings on the disk, in a folder of the test's own: what is saved reads back; a file
// missing gives the defaults without a word; a damaged or foreign one gives the defaults, is moved
// aside once with a line for the player, and the next save writes a good file in its place; a
// later Pista's file is read for nothing and never written over.
//
//   settings_file_tests
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "pista/app/settings_file.h"
#include "test_folder.h"

namespace solitario::pista {
namespace {

using testing::Folder;

bool WriteText(const std::wstring& path, const std::string& text)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                       written == text.size();
    CloseHandle(file);
    return whole;
}

bool SameSettings(const Settings& a, const Settings& b)
{
    return a.markOn == b.markOn && a.alwaysOnTop == b.alwaysOnTop && a.place.has_value() == b.place.has_value() &&
           (!a.place || (a.place->x == b.place->x && a.place->y == b.place->y && a.place->width == b.place->width &&
                         a.place->height == b.place->height));
}

TEST(SettingsFile, WhatIsSavedReadsBackAndAMissingFileGivesTheDefaults)
{
    Folder folder(L"settings_file_test_");
    const SettingsLoad missing = LoadSettings(folder.Path());
    EXPECT_TRUE(SameSettings(missing.settings, Settings{}));
    EXPECT_TRUE(missing.message.empty());
    EXPECT_TRUE(missing.writable);

    Settings chosen;
    chosen.markOn = false;
    chosen.alwaysOnTop = true;
    chosen.place = Box{-300, 40, 460, 290};
    std::wstring message;
    ASSERT_TRUE(SaveSettings(folder.Path(), chosen, message));
    const SettingsLoad read = LoadSettings(folder.Path());
    EXPECT_TRUE(SameSettings(read.settings, chosen));
    EXPECT_TRUE(read.message.empty());
    EXPECT_EQ(folder.Names(), (std::set<std::wstring>{SETTINGS_FILE_NAME})) << "a temporary left behind";
}

TEST(SettingsFile, ADamagedFileIsSetAsideOnceAndReplacedAtTheNextSave)
{
    const std::string damaged[] = {
        "Pista ajustes 1\nmarca 7\n",         // a value out of range
        "\x89PNG\r\n\x1a\n",                  // another program's file
        std::string(MAX_SETTINGS_BYTES + 1, 'x'),  // larger than any settings
    };
    for (const std::string& text : damaged) {
        Folder folder(L"settings_file_test_");
        ASSERT_TRUE(WriteText(folder.File(SETTINGS_FILE_NAME), text));
        const SettingsLoad first = LoadSettings(folder.Path());
        EXPECT_TRUE(SameSettings(first.settings, Settings{})) << text.size() << " bytes";
        EXPECT_FALSE(first.message.empty()) << "the player is not told";
        EXPECT_TRUE(first.writable);
        EXPECT_EQ(folder.Names(), (std::set<std::wstring>{SETTINGS_ASIDE_NAME})) << "not set aside";
        const SettingsLoad again = LoadSettings(folder.Path());
        EXPECT_TRUE(again.message.empty()) << "told twice";
        Settings chosen;
        chosen.markOn = false;
        std::wstring message;
        ASSERT_TRUE(SaveSettings(folder.Path(), chosen, message));
        EXPECT_TRUE(SameSettings(LoadSettings(folder.Path()).settings, chosen));
        EXPECT_EQ(folder.Names(), (std::set<std::wstring>{SETTINGS_FILE_NAME, SETTINGS_ASIDE_NAME}));
    }
}

TEST(SettingsFile, ALaterPistasFileIsReadForNothingAndLeftAlone)
{
    Folder folder(L"settings_file_test_");
    const std::string newer = "Pista ajustes 2\nmarca 0\n";
    ASSERT_TRUE(WriteText(folder.File(SETTINGS_FILE_NAME), newer));
    const SettingsLoad read = LoadSettings(folder.Path());
    EXPECT_TRUE(SameSettings(read.settings, Settings{}));
    EXPECT_FALSE(read.writable);
    EXPECT_FALSE(read.message.empty());
    EXPECT_EQ(folder.Names(), (std::set<std::wstring>{SETTINGS_FILE_NAME}));
}

}  // namespace
}  // namespace solitario::pista

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 1) {
        std::fprintf(stderr, "usage: settings_file_tests [gtest options]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
