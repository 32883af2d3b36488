// The player's record that Pista keeps: every game it saw from its fresh table or met in its
// middle, to its end. Knows no window and no file: the program hands it each ended game and
// keeps its text in a file (pista/app/record_file.h); the native tests check the text and the
// counts.
//
// One game is recorded once. A game goes into the record when it ends (its prompt, its window
// closed, a fresh table in its window without a prompt), never when Pista closes: a game left in
// play is still the player's, and a Pista started again meets it in its middle and records it at
// its end. What can still come twice is the end itself: a Pista started again while the prompt
// is up, or two Pistas on one game. So each game carries what names it:
//   - its deal's moment, when the mind found the deal (the day, and the first millisecond of the
//     day that deals its deck: the same for every Pista that found it, from any record);
//   - its end mark (EndMark): the game's window and the table it ended on, which a Pista started
//     while the prompt is up reads the same.
// Two games are the same game (SameGame) when both have a deal's moment and those are equal, or
// else when both have an end mark and those are equal. A game equal to one of the games kept is a
// duplicate: counted as such, and not recorded again. Two games of one window that end on the
// same table with no deal found for one of them are taken for one: a price paid rarely (the
// deal is found within a few clicks of a game seen played), against a game counted twice.
//
// The text, lines ended by LF (CRLF and a UTF-8 mark before the first line read too), at most
// MAX_RECORD_BYTES, every field separated by one space:
//   Pista registro 1          what the text is and the version of its format, always first
//   totales partidas N ganadas N perdidas N abandonadas N a_medias N con_pista N
//           ganadas_con_pista N repetidas N racha N mejor_racha N
//                             (one line) every game ever recorded, counted (a Tally), in this
//                             order; racha is the winning streak that ends with the last game
//   partida DAY RESULT CLICKS SECONDS PISTA SEEN MARK DEALT
//                             one line per game kept, oldest first, at most MAX_KEPT_GAMES:
//                             DAY the day it ended (YYYY-MM-DD), RESULT ganada|perdida|abandonada,
//                             CLICKS and SECONDS as far as Pista saw them, PISTA con|sin, SEEN
//                             inicio (from its fresh table) or medio (met in its middle), MARK
//                             16 lower-case hex digits or '-', DEALT "YYYY-MM-DD HH:MM:SS.mmm"
//                             or '?' when the deal was not found
//   fin N                     the number of game lines: a text cut short at a line's end is
//                             told from a whole one
// Nothing may follow. A text that breaks any of this (a count that disagrees with the games
// kept, the same game twice, a field out of range) is malformed: the file is kept aside and a new
// record started. A newer version is not read at all: its lines may mean other things.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "pista/record_gate.h"
#include "pista/screen_record.h"

namespace solitario::pista {

constexpr int RECORD_VERSION = 1;
// The games kept as lines; older ones live on in the totals only. At the widest line this many
// take some 500 KB: years of play stay under MAX_RECORD_BYTES.
constexpr std::size_t MAX_KEPT_GAMES = 5000;
constexpr std::size_t MAX_RECORD_BYTES = 1024 * 1024;
// The widest figures a game line holds; a game handed in with more is recorded with these.
constexpr int MAX_GAME_CLICKS = 1000000;
constexpr int MAX_GAME_SECONDS = 1000000000;

struct CalendarDay {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const CalendarDay& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
    bool operator!=(const CalendarDay& other) const { return !(*this == other); }
};

// A moment of the local calendar, to the millisecond.
struct DealMoment {
    CalendarDay day;
    int millisecond = 0;  // of the day, 0 .. MS_PER_DAY - 1
    bool operator==(const DealMoment& other) const
    {
        return day == other.day && millisecond == other.millisecond;
    }
    bool operator!=(const DealMoment& other) const { return !(*this == other); }
};

enum class Outcome : std::uint8_t { Won, Lost, Abandoned };

struct PlayedGame {
    CalendarDay ended;                // the local day it ended
    std::optional<DealMoment> dealt;  // when the deal was made, once the mind found it
    Outcome outcome = Outcome::Abandoned;
    int clicks = 0;                   // the clicks Pista saw
    int seconds = 0;                  // how long Pista saw it played
    bool followed = false;            // every click Pista saw was the one it advised: "con Pista"
    bool metMidGame = false;          // first seen in its middle, not from its fresh table
    std::string endMark;              // EndMark, or empty when there is none
};

// The end mark of a game: its window and the table it ended on (the last one read; for a prompt,
// the prompt's record). 16 hex digits.
std::string EndMark(GameKey window, const ScreenRecord& lastTable);

// The moment a deal was made, from its time of day and now: today, or yesterday when that time
// of day is still to come (a game dealt before midnight and found after).
DealMoment DealMomentBefore(CalendarDay today, int nowMillisecond, int dealMillisecond);

// Whether two games are one (see above).
bool SameGame(const PlayedGame& a, const PlayedGame& b);

// Counts over a sequence of games, each counted once.
struct Tally {
    int games = 0;
    int wins = 0;
    int losses = 0;
    int abandoned = 0;
    int metMidGame = 0;
    int followed = 0;            // games "con Pista"
    int winsFollowed = 0;        // wins "con Pista"; the rest of the wins are "sin Pista"
    int duplicatesIgnored = 0;   // the same game handed in again, by a Pista started again
    int currentStreak = 0;       // wins in a row up to the last game; a loss or an abandoned game ends it
    int bestStreak = 0;

    int WinsUnfollowed() const { return wins - winsFollowed; }
    void Count(const PlayedGame& game);
    void CountDuplicate() { ++duplicatesIgnored; }
    bool operator==(const Tally& other) const;
    bool operator!=(const Tally& other) const { return !(*this == other); }
};

// The games in order, a game the same as an earlier one of the sequence counted as a duplicate.
Tally CountGames(const std::vector<PlayedGame>& games);

struct RecordRead;
RecordRead ParseRecord(const std::string& text);

// The totals of every game recorded and the last games themselves.
class PlayerRecord {
public:
    enum class Added : std::uint8_t {
        Recorded,   // counted and kept, its figures brought within the line's bounds
        Duplicate,  // the same as a game kept: counted as a duplicate only
        Refused,    // its day, or its deal's, is no day of the calendar from 1970 to 9999
    };
    Added Add(PlayedGame game);
    bool Holds(const PlayedGame& game) const;

    const Tally& Totals() const { return totals_; }
    const std::deque<PlayedGame>& Games() const { return games_; }  // oldest first

private:
    friend RecordRead ParseRecord(const std::string& text);
    Tally totals_;
    std::deque<PlayedGame> games_;
};

enum class RecordVerdict : std::uint8_t {
    Ok,         // ours and whole
    Malformed,  // empty, cut short, not ours or damaged: the caller keeps it aside, once
    Newer,      // a later Pista's: the caller leaves it as it is
};

struct RecordRead {
    PlayerRecord record;  // empty unless the verdict is Ok
    RecordVerdict verdict = RecordVerdict::Ok;
    int line = 0;          // the first line not understood, from 1; 0 for the text as a whole
    std::wstring message;  // for the player, one line in Spanish; empty when Ok
};

// The record's text; what it writes, ParseRecord reads back the same.
std::string FormatRecord(const PlayerRecord& record);

// The line Pista's window shows: today's games and wins, the winning streak and the best one,
// and every win with Pista and without.
std::wstring SummaryLine(const PlayerRecord& record, CalendarDay today);

// A week of the ISO calendar: weeks from Monday, the first week of a year the one that holds its
// first Thursday (so a day of late December may be in week 1 of the next year).
struct IsoWeek {
    int year = 0;
    int week = 0;  // 1..53
    bool operator==(const IsoWeek& other) const { return year == other.year && week == other.week; }
};
IsoWeek IsoWeekOf(CalendarDay day);

// The games kept, week by week (the day each ended), in order; weeks with no game left out.
struct WeekRate {
    IsoWeek week;
    int games = 0;  // abandoned ones too
    int wins = 0;
    double Rate() const { return games == 0 ? 0.0 : static_cast<double>(wins) / games; }
};
std::vector<WeekRate> WinRateByWeek(const PlayerRecord& record);

// The games kept as a spreadsheet reads them: a header, then one row per game, oldest first.
// Fields are separated by semicolons, as spreadsheets in Spanish expect (their decimal mark is
// the comma); no field holds one. Lines end with CRLF.
std::string ExportCsv(const PlayerRecord& record);

// The day's and time's text as the record writes them: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS.mmm".
std::string DayText(CalendarDay day);
std::string MomentText(const DealMoment& moment);
bool ValidDay(CalendarDay day);

}  // namespace solitario::pista
