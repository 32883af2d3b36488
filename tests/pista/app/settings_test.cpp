// Pista's settings file: what it writes reads back the same; the file as written by hand in the
// format reads as meant; a file damaged, foreign or too large reads as malformed, naming its
// first bad line, and a newer version's as refused, both with the defaults and a message.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "pista/app/settings.h"

namespace solitario::pista {
namespace {

const std::string HEADER = "Pista ajustes 1\n";

Settings With(bool markOn, bool alwaysOnTop, std::optional<Box> place)
{
    Settings settings;
    settings.markOn = markOn;
    settings.alwaysOnTop = alwaysOnTop;
    settings.place = place;
    return settings;
}

const Settings DEFAULTS;

void ExpectSame(const Settings& got, const Settings& want)
{
    EXPECT_EQ(got.markOn, want.markOn);
    EXPECT_EQ(got.alwaysOnTop, want.alwaysOnTop);
    ASSERT_EQ(got.place.has_value(), want.place.has_value());
    if (!want.place) return;
    EXPECT_EQ(got.place->x, want.place->x);
    EXPECT_EQ(got.place->y, want.place->y);
    EXPECT_EQ(got.place->width, want.place->width);
    EXPECT_EQ(got.place->height, want.place->height);
}

TEST(Settings, WhatIsWrittenReadsBack)
{
    const Settings cases[] = {
        DEFAULTS,
        With(false, true, std::nullopt),
        With(true, false, Box{1067, 117, 460, 250}),
        With(false, false, Box{-1221, 100, 460, 250}),  // on a monitor left of the main one
        With(true, true,
             Box{-MAX_SETTINGS_COORDINATE, -MAX_SETTINGS_COORDINATE, 2 * MAX_SETTINGS_COORDINATE,
                 2 * MAX_SETTINGS_COORDINATE}),
    };
    for (const Settings& settings : cases) {
        const std::string text = FormatSettings(settings);
        SCOPED_TRACE(text);
        const SettingsRead read = ParseSettings(text);
        EXPECT_EQ(read.verdict, SettingsVerdict::Ok);
        EXPECT_TRUE(read.message.empty());
        ExpectSame(read.settings, settings);
    }
}

// The format is what a player or an older Pista may have written: its words are fixed.
TEST(Settings, TheFormatIsAsDocumented)
{
    const std::string text = HEADER + "marca 0\nsiempre_visible 1\nlugar -1221 100 -761 350\n";
    EXPECT_EQ(FormatSettings(With(false, true, Box{-1221, 100, 460, 250})), text);
    const SettingsRead read = ParseSettings(text);
    EXPECT_EQ(read.verdict, SettingsVerdict::Ok);
    ExpectSame(read.settings, With(false, true, Box{-1221, 100, 460, 250}));
}

// A place that would not read back is not written: the rest of the file stays good.
TEST(Settings, APlaceThatWouldNotReadBackIsLeftOut)
{
    const Box cases[] = {
        {10, 10, 0, 250},
        {10, 10, 460, 0},
        {10, 10, -460, 250},
        {MAX_SETTINGS_COORDINATE - 100, 10, 460, 250},
        {10, -MAX_SETTINGS_COORDINATE - 1, 460, 250},
        {std::numeric_limits<int>::max() - 10, 10, 460, 250},  // its right edge would wrap round
    };
    for (const Box& place : cases) {
        const std::string text = FormatSettings(With(false, true, place));
        SCOPED_TRACE(text);
        const SettingsRead read = ParseSettings(text);
        EXPECT_EQ(read.verdict, SettingsVerdict::Ok);
        ExpectSame(read.settings, With(false, true, std::nullopt));
    }
}

TEST(Settings, TextsReadWholeOrRefused)
{
    const std::string longest = HEADER + "nota " + std::string(MAX_SETTINGS_BYTES - HEADER.size() - 6, 'x') + "\n";
    const struct {
        const char* name;
        std::string text;
        SettingsVerdict verdict;
        int line;
        Settings settings;
    } cases[] = {
        // Read, with the defaults for what is not there.
        {"empty, as a file not there", "", SettingsVerdict::Ok, 0, DEFAULTS},
        {"only the first line", HEADER, SettingsVerdict::Ok, 0, DEFAULTS},
        {"no line end at the end", "Pista ajustes 1\nmarca 0", SettingsVerdict::Ok, 0, With(false, false, {})},
        {"one key of three", HEADER + "siempre_visible 1\n", SettingsVerdict::Ok, 0, With(true, true, {})},
        {"CRLF", "Pista ajustes 1\r\nmarca 0\r\nsiempre_visible 1\r\nlugar 1 2 3 4\r\n", SettingsVerdict::Ok, 0,
         With(false, true, Box{1, 2, 2, 2})},
        {"saved by Notepad with its mark", "\xEF\xBB\xBFPista ajustes 1\r\nmarca 0\r\n", SettingsVerdict::Ok, 0,
         With(false, false, {})},
        {"blank lines and spaces", HEADER + "\n  marca   0  \n\n", SettingsVerdict::Ok, 0, With(false, false, {})},
        {"a later program's key", HEADER + "ancho 460 extra\nmarca 0\n", SettingsVerdict::Ok, 0,
         With(false, false, {})},
        {"the widest place", HEADER + "lugar -100000 -100000 100000 100000\n", SettingsVerdict::Ok, 0,
         With(true, false, Box{-100000, -100000, 200000, 200000})},
        {"the largest text", longest, SettingsVerdict::Ok, 0, DEFAULTS},
        // Not ours.
        {"no first line", "marca 0\n", SettingsVerdict::Malformed, 1, DEFAULTS},
        {"another program's", "[Pista]\nmarca=0\n", SettingsVerdict::Malformed, 1, DEFAULTS},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), SettingsVerdict::Malformed, 1, DEFAULTS},
        {"no version", "Pista ajustes\nmarca 0\n", SettingsVerdict::Malformed, 1, DEFAULTS},
        {"a version not a number", "Pista ajustes uno\n", SettingsVerdict::Malformed, 1, DEFAULTS},
        {"version 0", "Pista ajustes 0\n", SettingsVerdict::Malformed, 1, DEFAULTS},
        {"too large", longest + "\n", SettingsVerdict::Malformed, 0, DEFAULTS},
        // Damaged: nothing of it is used, not even the good lines before the bad one.
        {"a flag of 2", HEADER + "marca 0\nsiempre_visible 2\n", SettingsVerdict::Malformed, 3, DEFAULTS},
        {"a flag in words", HEADER + "marca no\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a flag negative", HEADER + "siempre_visible -1\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a flag twice over", HEADER + "marca 0 0\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a key without a value", HEADER + "marca\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a key twice", HEADER + "marca 0\nmarca 1\n", SettingsVerdict::Malformed, 3, DEFAULTS},
        {"a tab for a space", HEADER + "marca\t0\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a key in capitals", HEADER + "Marca 0\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a zero byte", HEADER + std::string("\0marca 0\n", 9), SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place of three edges", HEADER + "lugar 1 2 3\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place of five", HEADER + "lugar 1 2 3 4 5\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place not in numbers", HEADER + "lugar 1 2 3 cuatro\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place with a fraction", HEADER + "lugar 1 2 3.5 4\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place without width", HEADER + "lugar 10 20 10 40\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place without height", HEADER + "lugar 10 20 30 20\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place inside out", HEADER + "lugar 30 40 10 20\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place too far right", HEADER + "lugar 0 0 100001 10\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place too far up", HEADER + "lugar 0 -100001 10 10\n", SettingsVerdict::Malformed, 2, DEFAULTS},
        {"a place beyond any number", HEADER + "lugar 0 0 99999999999 10\n", SettingsVerdict::Malformed, 2,
         DEFAULTS},
        // A later Pista's: refused whole, its keys may mean other things now.
        {"version 2", "Pista ajustes 2\nmarca 0\n", SettingsVerdict::Newer, 1, DEFAULTS},
        {"a version beyond any number", "Pista ajustes 123456789012345678901\n", SettingsVerdict::Newer, 1,
         DEFAULTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsRead read = ParseSettings(c.text);
        EXPECT_EQ(read.verdict, c.verdict);
        EXPECT_EQ(read.line, c.line);
        ExpectSame(read.settings, c.settings);
        // The message: for the player when something is wrong, on one line, with the line to mend.
        EXPECT_EQ(read.message.empty(), c.verdict == SettingsVerdict::Ok) << c.text.size();
        EXPECT_EQ(read.message.find(L'\n'), std::wstring::npos);
        if (c.verdict == SettingsVerdict::Malformed && c.line > 0) {
            EXPECT_NE(read.message.find(std::to_wstring(c.line)), std::wstring::npos);
        }
    }
}

TEST(Settings, ANewerVersionIsToldApartFromADamagedFile)
{
    const SettingsRead newer = ParseSettings("Pista ajustes 2\n");
    const SettingsRead damaged = ParseSettings("Pista ajustes x\n");
    EXPECT_NE(newer.message, damaged.message);
}

}  // namespace
}  // namespace solitario::pista
