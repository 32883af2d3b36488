// The player's record: its text reads back as written and is the documented format; a text
// empty, cut short, foreign, damaged, too large or of a newer version is refused with the right
// verdict and never read as a record; the counts over sequences of games (wins, losses,
// abandoned games, games met in their middle, games with Pista, streaks, the same game handed in
// again by a Pista started again); and what the window, the chart and the spreadsheet get.
#include "pista/game_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/clock.h"

namespace solitario::pista {
namespace {

// Two consecutive days; VariedRecord ends its widest game on NEXT_DAY with a deal late on DAY.
constexpr CalendarDay DAY{2025, 3, 14};
constexpr CalendarDay NEXT_DAY{2025, 3, 15};
constexpr int NOON_MS = 12 * MS_PER_HOUR;

// n tells games apart: the deal at noon plus n ms, 100 + n clicks, 300 + n seconds and a mark from
// key 0x10000 + n, so Won(1) writes ganada 101 301 dealt 12:00:00.001, which the bad-text and
// spreadsheet cases rely on.
PlayedGame Game(Outcome outcome, int n, bool followed = true, bool metMidGame = false, CalendarDay ended = DAY)
{
    PlayedGame game;
    game.ended = ended;
    game.dealt = DealMoment{ended, NOON_MS + n};
    game.outcome = outcome;
    game.clicks = 100 + n;
    game.seconds = 300 + n;
    game.followed = followed;
    game.metMidGame = metMidGame;
    game.endMark = EndMark(0x10000 + static_cast<GameKey>(n), ScreenRecord{});
    return game;
}

PlayedGame Won(int n) { return Game(Outcome::Won, n); }
PlayedGame Lost(int n) { return Game(Outcome::Lost, n); }
PlayedGame Abandoned(int n) { return Game(Outcome::Abandoned, n); }

// Add's verdict is dropped; what a duplicate or refused game does is left to the record.
PlayerRecord RecordOf(const std::vector<PlayedGame>& games)
{
    PlayerRecord record;
    for (const PlayedGame& game : games) record.Add(game);
    return record;
}

// Days and moments are compared through their text; the ASSERT stops before *got.dealt is read
// when it is absent.
void ExpectSameGame(const PlayedGame& got, const PlayedGame& want)
{
    EXPECT_EQ(DayText(got.ended), DayText(want.ended));
    ASSERT_EQ(got.dealt.has_value(), want.dealt.has_value());
    if (want.dealt) {
        EXPECT_EQ(MomentText(*got.dealt), MomentText(*want.dealt));
    }
    EXPECT_EQ(got.outcome, want.outcome);
    EXPECT_EQ(got.clicks, want.clicks);
    EXPECT_EQ(got.seconds, want.seconds);
    EXPECT_EQ(got.followed, want.followed);
    EXPECT_EQ(got.metMidGame, want.metMidGame);
    EXPECT_EQ(got.endMark, want.endMark);
}

void ExpectSameRecord(const PlayerRecord& got, const PlayerRecord& want)
{
    // Totals compared as a whole, then each game in order.
    EXPECT_TRUE(got.Totals() == want.Totals());
    ASSERT_EQ(got.Games().size(), want.Games().size());
    for (std::size_t i = 0; i < want.Games().size(); ++i) ExpectSameGame(got.Games()[i], want.Games()[i]);
}

// A record of every kind of line: each outcome, with Pista and without, met in the middle, no
// deal found, no end mark, a duplicate, figures at the line's bounds, a deal of the day before.
PlayerRecord VariedRecord()
{
    PlayerRecord record;
    record.Add(Won(1));
    // A loss against the advice, met mid-game.
    record.Add(Game(Outcome::Lost, 2, false, true));
    PlayedGame noDeal = Abandoned(3);
    noDeal.dealt.reset();
    record.Add(noDeal);
    PlayedGame noMark = Won(4);
    noMark.endMark.clear();
    record.Add(noMark);
    // No new line: the record keeps five games, so its text ends fin 5 and its totals read
    // partidas 5, ganadas 3, perdidas 1, racha 2 and mejor_racha 2, the words the bad-text cases
    // replace; the streak runs won, lost, abandoned, won, won.
    record.Add(Won(1));  // a duplicate
    PlayedGame widest = Game(Outcome::Won, 5, false, true, NEXT_DAY);
    widest.clicks = MAX_GAME_CLICKS;
    widest.seconds = MAX_GAME_SECONDS;
    // A time of day later than the 1,000 ms now lies on the day before NEXT_DAY: 2025-03-14
    // 23:59:59.999.
    widest.dealt = DealMomentBefore(NEXT_DAY, 1000, MS_PER_DAY - 1);
    record.Add(widest);
    return record;
}

TEST(GameRecordText, WhatIsWrittenReadsBack)
{
    PlayerRecord many;
    // Outcomes cycle with n; followed on even n, met mid-game on every fifth.
    for (int n = 0; n < 300; ++n) many.Add(Game(static_cast<Outcome>(n % 3), n, n % 2 == 0, n % 5 == 0));
    // The empty record is a case too, so a text with no game lines must read back as well.
    const PlayerRecord cases[] = {PlayerRecord{}, RecordOf({Won(1)}), VariedRecord(), many};
    for (const PlayerRecord& record : cases) {
        const std::string text = FormatRecord(record);
        SCOPED_TRACE(text.substr(0, 400));
        const RecordRead read = ParseRecord(text);
        ASSERT_EQ(read.verdict, RecordVerdict::Ok) << "line " << read.line;
        EXPECT_TRUE(read.message.empty());
        ExpectSameRecord(read.record, record);
        // Writing the record just read gives the same text byte for byte.
        EXPECT_EQ(FormatRecord(read.record), text);
    }
}

// The format is what an older Pista wrote: its words are fixed.
TEST(GameRecordText, TheFormatAsDocumented)
{
    // Header and totals end in \r\n, games in \n, and both are read. The totals agree with the
    // lines: 2 won and 1 abandoned make 3, two lines say con, and won, abandoned, won gives racha
    // 1 and mejor_racha 1; repetidas lives only in the totals. A game line holds day, result,
    // clicks, seconds, con or sin, inicio or medio, a mark or -, and a deal moment or ?.
    const std::string text =
        "Pista registro 1\r\n"
        "totales partidas 3 ganadas 2 perdidas 0 abandonadas 1 a_medias 1 con_pista 2 ganadas_con_pista 1 "
        "repetidas 4 racha 1 mejor_racha 1\r\n"
        "partida 2025-03-14 ganada 152 341 con inicio 0123456789abcdef 2025-03-14 09:05:07.042\n"
        "partida 2025-03-14 abandonada 3 12 con medio - ?\n"
        "partida 2025-03-15 ganada 0 0 sin inicio fedcba9876543210 2025-03-14 23:59:59.999\n"
        "fin 3\n";
    // A UTF-8 byte order mark before the text is accepted.
    const RecordRead read = ParseRecord("\xEF\xBB\xBF" + text);
    ASSERT_EQ(read.verdict, RecordVerdict::Ok) << "line " << read.line;
    const Tally& totals = read.record.Totals();
    EXPECT_EQ(totals.games, 3);
    EXPECT_EQ(totals.wins, 2);
    EXPECT_EQ(totals.winsFollowed, 1);
    EXPECT_EQ(totals.WinsUnfollowed(), 1);
    EXPECT_EQ(totals.duplicatesIgnored, 4);
    ASSERT_EQ(read.record.Games().size(), 3u);
    const PlayedGame& first = read.record.Games()[0];
    EXPECT_EQ(first.outcome, Outcome::Won);
    EXPECT_EQ(first.clicks, 152);
    EXPECT_EQ(first.seconds, 341);
    EXPECT_TRUE(first.followed);
    EXPECT_FALSE(first.metMidGame);
    EXPECT_EQ(first.endMark, "0123456789abcdef");
    ASSERT_TRUE(first.dealt);
    // 09:05:07.042 is (545 × 60 + 7) × 1000 + 42 = 32,707,042 ms after midnight.
    EXPECT_EQ(first.dealt->millisecond, ((9 * 60 + 5) * 60 + 7) * 1000 + 42);
    const PlayedGame& second = read.record.Games()[1];
    EXPECT_EQ(second.outcome, Outcome::Abandoned);
    EXPECT_TRUE(second.metMidGame);
    EXPECT_TRUE(second.endMark.empty());
    EXPECT_FALSE(second.dealt);
    EXPECT_EQ(DayText(read.record.Games()[2].ended), "2025-03-15");
    // The third game ended the day after its deal.
    EXPECT_EQ(MomentText(*read.record.Games()[2].dealt), "2025-03-14 23:59:59.999");
}

// Only the first match is replaced; a missing from fails the test, so no case text silently stays
// good.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(GameRecordText, BadTextsAreRefused)
{
    const std::string good = FormatRecord(VariedRecord());
    // The space keeps the totals key partidas from matching, so this is the first game line,
    // newline included.
    const std::string firstGame = good.substr(good.find("partida "), good.find('\n', good.find("partida ")) -
                                                                          good.find("partida ") + 1);
    struct Case {
        const char* what;
        std::string text;
        RecordVerdict verdict;
        int line;  // the first line refused; -1 when any
    };
    const Case cases[] = {
        {"empty", "", RecordVerdict::Malformed, 0},
        {"the first line alone", "Pista registro 1\n", RecordVerdict::Malformed, 2},
        {"no end line", good.substr(0, good.rfind("fin ")), RecordVerdict::Malformed, -1},
        {"the last line's end lost", good.substr(0, good.size() - 1), RecordVerdict::Malformed, -1},
        {"the settings' file", "Pista ajustes 1\nmarca 1\n", RecordVerdict::Malformed, 1},
        {"foreign words", "<html><body>registro</body></html>\n", RecordVerdict::Malformed, 1},
        {"binary", std::string("\0\x01\xFF\xFEPista registro 1\n", 21), RecordVerdict::Malformed, 1},
        {"a newer version", Replaced(good, "registro 1", "registro 2"), RecordVerdict::Newer, 1},
        {"a version past an int", Replaced(good, "registro 1", "registro 12345678901234"), RecordVerdict::Newer, 1},
        {"an older version", Replaced(good, "registro 1", "registro 0"), RecordVerdict::Malformed, 1},
        {"a version with a sign", Replaced(good, "registro 1", "registro +1"), RecordVerdict::Malformed, 1},
        {"totals that do not add up", Replaced(good, "perdidas 1", "perdidas 2"), RecordVerdict::Malformed, 2},
        {"a totals key renamed", Replaced(good, "repetidas", "repetida"), RecordVerdict::Malformed, 2},
        {"a count not a number", Replaced(good, "racha 2", "racha x"), RecordVerdict::Malformed, 2},
        {"a count with a leading zero", Replaced(good, "racha 2", "racha 02"), RecordVerdict::Malformed, 2},
        {"a streak the games kept deny", Replaced(Replaced(good, "racha 2", "racha 3"), "mejor_racha 2", "mejor_racha 3"),
         RecordVerdict::Malformed, 0},
        {"a game line lost", Replaced(Replaced(good, firstGame, ""), "fin 5", "fin 4"), RecordVerdict::Malformed, 0},
        {"a game line twice",
         Replaced(Replaced(Replaced(Replaced(good, firstGame, firstGame + firstGame), "fin 5", "fin 6"), "partidas 5",
                           "partidas 6"),
                  "ganadas 3", "ganadas 4"),
         RecordVerdict::Malformed, 0},
        {"the end's count wrong", Replaced(good, "fin 5", "fin 4"), RecordVerdict::Malformed, 8},
        {"a line after the end", good + "partida\n", RecordVerdict::Malformed, 8},
        {"a blank line after the end", good + "\n", RecordVerdict::Malformed, 8},
        {"no day", Replaced(good, "partida 2025-03-14", "partida ?"), RecordVerdict::Malformed, 3},
        {"a day no calendar has", Replaced(good, "partida 2025-03-14", "partida 2025-02-29"), RecordVerdict::Malformed,
         3},
        {"an hour past the day", Replaced(good, "12:00:00.001", "24:00:00.001"), RecordVerdict::Malformed, 3},
        {"a result no game has", Replaced(good, "ganada 101", "empatada 101"), RecordVerdict::Malformed, 3},
        {"clicks past the bound", Replaced(good, "ganada 101", "ganada 1000001"), RecordVerdict::Malformed, 3},
        {"clicks negative", Replaced(good, "ganada 101", "ganada -101"), RecordVerdict::Malformed, 3},
        {"a mark not hex", Replaced(good, Won(1).endMark, "0123456789abcdeg"), RecordVerdict::Malformed, 3},
        {"a mark in capitals", Replaced(good, Won(1).endMark, "0123456789ABCDEF"), RecordVerdict::Malformed, 3},
        {"a mark cut short", Replaced(good, Won(1).endMark, "0123456789abcde"), RecordVerdict::Malformed, 3},
        {"two spaces", Replaced(good, "ganada 101", "ganada  101"), RecordVerdict::Malformed, 3},
        {"a field lost", Replaced(good, " con inicio", " inicio"), RecordVerdict::Malformed, 3},
        {"over a megabyte", "Pista registro 1\n" + std::string(MAX_RECORD_BYTES, 'x') + "\n", RecordVerdict::Malformed,
         0},
    };
    // Each refusal must leave an empty record with no games counted and a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordRead read = ParseRecord(c.text);
        EXPECT_EQ(read.verdict, c.verdict);
        if (c.line >= 0) {
            EXPECT_EQ(read.line, c.line);
        }
        EXPECT_TRUE(read.record.Games().empty());
        EXPECT_EQ(read.record.Totals().games, 0);
        EXPECT_FALSE(read.message.empty());
    }
    // The messages are Spanish words for the player, checked for the newer version and for the
    // empty text.
    EXPECT_NE(ParseRecord(Replaced(good, "registro 1", "registro 2")).message.find(L"versi\u00F3n m\u00E1s nueva"),
              std::wstring::npos);
    EXPECT_NE(ParseRecord("").message.find(L"no se entiende"), std::wstring::npos);
}

// A text cut short anywhere is refused: the end line counts the game lines.
TEST(GameRecordText, EveryShortenedTextIsRefused)
{
    const std::string good = FormatRecord(VariedRecord());
    // Every prefix up to one byte short, including the one that loses fin's last newline.
    for (std::size_t length = 0; length < good.size(); ++length) {
        ASSERT_EQ(ParseRecord(good.substr(0, length)).verdict, RecordVerdict::Malformed) << length;
    }
}

// Damaged anywhere: a text either refused or read as a record that writes and reads back alike.
TEST(GameRecordText, DamagedTextsNeverReadAsHalfARecord)
{
    const std::string good = FormatRecord(VariedRecord());
    // A fixed seed, so the same rounds run each time.
    std::mt19937 random(2025);
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = good;
        // One to three bytes changed; a byte may take its own value, so some rounds leave the good
        // text as it was.
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < changes; ++c) {
            text[random() % text.size()] = static_cast<char>(random() % 256);
        }
        const RecordRead read = ParseRecord(text);
        if (read.verdict != RecordVerdict::Ok) {
            ++refused;
            EXPECT_TRUE(read.record.Games().empty());
            continue;
        }
        // An accepted text must be a whole record: written and read again, it gives the same
        // record.
        const RecordRead again = ParseRecord(FormatRecord(read.record));
        ASSERT_EQ(again.verdict, RecordVerdict::Ok) << text;
        ExpectSameRecord(again.record, read.record);
    }
    // More than 15,000 of the 20,000 rounds, three in four, must be refused.
    EXPECT_GT(refused, 15000) << refused;  // most damage is seen
}

// Years of play: the games past MAX_KEPT_GAMES live on in the totals, and the widest text stays
// under a megabyte and reads back.
TEST(GameRecordText, YearsOfPlayStayUnderAMegabyte)
{
    PlayerRecord record;
    // A thousand games past what the record keeps, each line at its widest figures.
    constexpr int GAMES = static_cast<int>(MAX_KEPT_GAMES) + 1000;
    for (int n = 0; n < GAMES; ++n) {
        PlayedGame game = Game(Outcome::Abandoned, n);
        game.clicks = MAX_GAME_CLICKS;
        game.seconds = MAX_GAME_SECONDS;
        // Each is Recorded, not a duplicate: deal moments differ by a millisecond per n and marks
        // by key.
        ASSERT_EQ(record.Add(game), PlayerRecord::Added::Recorded);
    }
    record.Add(Won(GAMES));
    EXPECT_EQ(record.Totals().games, GAMES + 1);
    // The totals count every game but the kept list holds MAX_KEPT_GAMES, newest last, and its
    // front is still one of the widest abandoned games.
    ASSERT_EQ(record.Games().size(), MAX_KEPT_GAMES);
    EXPECT_EQ(record.Games().back().outcome, Outcome::Won);
    EXPECT_EQ(record.Games().front().clicks, MAX_GAME_CLICKS);
    const std::string text = FormatRecord(record);
    EXPECT_LT(text.size(), MAX_RECORD_BYTES);
    const RecordRead read = ParseRecord(text);
    ASSERT_EQ(read.verdict, RecordVerdict::Ok) << read.line;
    ExpectSameRecord(read.record, record);
}

Tally Expected(int games, int wins, int losses, int abandoned, int metMidGame, int followed, int winsFollowed,
               int duplicates, int streak, int best)
{
    Tally t;
    t.games = games;
    t.wins = wins;
    t.losses = losses;
    t.abandoned = abandoned;
    t.metMidGame = metMidGame;
    t.followed = followed;
    t.winsFollowed = winsFollowed;
    t.duplicatesIgnored = duplicates;
    t.currentStreak = streak;
    t.bestStreak = best;
    return t;
}

// Every field in one string, so a failed comparison shows which count differs.
std::string Shown(const Tally& t)
{
    return "games " + std::to_string(t.games) + " wins " + std::to_string(t.wins) + " losses " +
           std::to_string(t.losses) + " abandoned " + std::to_string(t.abandoned) + " met " +
           std::to_string(t.metMidGame) + " followed " + std::to_string(t.followed) + " winsFollowed " +
           std::to_string(t.winsFollowed) + " duplicates " + std::to_string(t.duplicatesIgnored) + " streak " +
           std::to_string(t.currentStreak) + " best " + std::to_string(t.bestStreak);
}

// The end of a game seen again: by a Pista started while the prompt is up, which has not found the
// deal but reads the same table in the same window, or by one that found the same deal.
PlayedGame SeenAgainAtItsPrompt(const PlayedGame& game)
{
    // Same end mark, no deal: the record finds it a duplicate by its mark, whatever metMidGame and
    // clicks say.
    PlayedGame again = game;
    again.dealt.reset();
    again.metMidGame = true;
    again.clicks = 0;
    return again;
}

PlayedGame FoundAgainByItsDeal(const PlayedGame& game)
{
    // Same deal moment, another mark: a duplicate found by its deal.
    PlayedGame again = game;
    again.endMark = EndMark(0xBAD, ScreenRecord{});
    return again;
}

TEST(GameTally, CountsOverSequences)
{
    const PlayedGame mid = Game(Outcome::Won, 20, true, true);
    const PlayedGame unfollowedWin = Game(Outcome::Won, 21, false);
    PlayedGame sameMarkOtherDeal = Won(1);
    // Both games have deals and they differ, so the shared mark does not make them one.
    sameMarkOtherDeal.dealt->millisecond += 1;  // two deals, though their ends look alike
    PlayedGame noDealNoMark = Lost(30);
    noDealNoMark.dealt.reset();
    // With neither deal nor mark there is nothing to match, so the same game twice counts twice.
    noDealNoMark.endMark.clear();

    struct Case {
        const char* what;
        std::vector<PlayedGame> games;
        Tally want;
    };
    // W W W L W gives streak 1, best 3; a duplicate counts in repetidas but is skipped by streaks,
    // so a win, two copies and a win give streak 2.
    const Case cases[] = {
        {"nothing", {}, Expected(0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
        {"won, lost, abandoned", {Won(1), Lost(2), Abandoned(3)}, Expected(3, 1, 1, 1, 0, 3, 1, 0, 0, 1)},
        {"a streak ended by a loss", {Won(1), Won(2), Won(3), Lost(4), Won(5)}, Expected(5, 4, 1, 0, 0, 5, 4, 0, 1, 3)},
        {"a streak ended by an abandoned game", {Won(1), Won(2), Abandoned(3), Won(4)},
         Expected(4, 3, 0, 1, 0, 4, 3, 0, 1, 2)},
        {"the current streak the best", {Lost(1), Won(2), Won(3)}, Expected(3, 2, 1, 0, 0, 3, 2, 0, 2, 2)},
        {"met in the middle, followed or not", {mid, unfollowedWin, Game(Outcome::Lost, 22, false, true)},
         Expected(3, 2, 1, 0, 2, 1, 1, 0, 0, 2)},
        {"the same deal again", {Won(1), FoundAgainByItsDeal(Won(1))}, Expected(1, 1, 0, 0, 0, 1, 1, 1, 1, 1)},
        {"the same end seen again by a restarted Pista", {Won(1), Won(2), SeenAgainAtItsPrompt(Won(2)), Lost(3)},
         Expected(3, 2, 1, 0, 0, 3, 2, 1, 0, 2)},
        {"a duplicate neither breaks nor lengthens a streak",
         {Won(1), SeenAgainAtItsPrompt(Won(1)), FoundAgainByItsDeal(Won(1)), Won(2)},
         Expected(2, 2, 0, 0, 0, 2, 2, 2, 2, 2)},
        {"a lost game's end seen again, then won anew", {Lost(1), SeenAgainAtItsPrompt(Lost(1)), Won(2)},
         Expected(2, 1, 1, 0, 0, 2, 1, 1, 1, 1)},
        {"two deals that end alike are two games", {Won(1), sameMarkOtherDeal}, Expected(2, 2, 0, 0, 0, 2, 2, 0, 2, 2)},
        {"a game with nothing to name it is never a duplicate", {noDealNoMark, noDealNoMark},
         Expected(2, 0, 2, 0, 0, 2, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CountGames over the raw list drops duplicates just as the record does.
        EXPECT_EQ(Shown(CountGames(c.games)), Shown(c.want));
        // The record counts the same, and keeps each game once.
        const PlayerRecord record = RecordOf(c.games);
        EXPECT_EQ(Shown(record.Totals()), Shown(c.want));
        EXPECT_EQ(record.Games().size(), static_cast<std::size_t>(c.want.games));
        // And so does the record read back from its text.
        const RecordRead read = ParseRecord(FormatRecord(record));
        ASSERT_EQ(read.verdict, RecordVerdict::Ok);
        EXPECT_EQ(Shown(read.record.Totals()), Shown(c.want));
    }
}

TEST(GameTally, AddSaysWhatItDid)
{
    PlayerRecord record;
    EXPECT_EQ(record.Add(Won(1)), PlayerRecord::Added::Recorded);
    EXPECT_EQ(record.Add(SeenAgainAtItsPrompt(Won(1))), PlayerRecord::Added::Duplicate);
    PlayedGame noDay = Won(2);
    // 2025 has no February 29, so the game is refused.
    noDay.ended = CalendarDay{2025, 2, 29};
    EXPECT_EQ(record.Add(noDay), PlayerRecord::Added::Refused);
    PlayedGame badDeal = Won(3);
    // MS_PER_DAY is one past the day's last millisecond.
    badDeal.dealt->millisecond = MS_PER_DAY;
    EXPECT_EQ(record.Add(badDeal), PlayerRecord::Added::Refused);
    // Figures out of the line's bounds are brought within them, a mark of any text made one the
    // line holds: what is recorded always reads back.
    PlayedGame wild = Won(4);
    wild.clicks = -5;
    wild.seconds = 2147483647;
    wild.endMark = "ventana 7, mesa final";
    // -5 clicks become 0, the largest int of seconds becomes MAX_GAME_SECONDS, and the free text
    // becomes a 16-character mark.
    EXPECT_EQ(record.Add(wild), PlayerRecord::Added::Recorded);
    EXPECT_EQ(record.Games().back().clicks, 0);
    EXPECT_EQ(record.Games().back().seconds, MAX_GAME_SECONDS);
    EXPECT_EQ(record.Games().back().endMark.size(), 16u);
    PlayedGame wildAgain = wild;
    wildAgain.dealt.reset();
    // With no deal it is matched by its mark: the same free text gives the same mark.
    EXPECT_EQ(record.Add(wildAgain), PlayerRecord::Added::Duplicate);
    // Won(1) and wild; the two copies count only as duplicates, and refused games count nowhere.
    EXPECT_EQ(record.Totals().games, 2);
    EXPECT_EQ(record.Totals().duplicatesIgnored, 2);
    EXPECT_EQ(ParseRecord(FormatRecord(record)).verdict, RecordVerdict::Ok);
}

TEST(GameKeyParts, EndMarkAndDealMoment)
{
    ScreenRecord table;
    table.cardsLeft = 20;
    table.prompt = Prompt::Lost;
    // The same window and table give the same 16-character mark; a change of window key, points or
    // prompt changes it.
    const std::string mark = EndMark(0x1234, table);
    EXPECT_EQ(mark.size(), 16u);
    EXPECT_EQ(EndMark(0x1234, table), mark);
    EXPECT_NE(EndMark(0x1235, table), mark);  // another window
    ScreenRecord other = table;
    other.points = 1;
    EXPECT_NE(EndMark(0x1234, other), mark);  // another table
    other = table;
    other.prompt = Prompt::Won;
    EXPECT_NE(EndMark(0x1234, other), mark);

    // A deal's time of day still to come today was yesterday's, across months and years too.
    struct Case {
        CalendarDay today;
        int now, deal;
        const char* want;
    };
    // A deal time of day at or before now stays today, a later one goes back a day: 500 ms now
    // with the deal at the last millisecond gives 2025-03-13, and March 1 goes back to February
    // 28, or 29 in 2024, and January 1 to December 31.
    const Case cases[] = {
        {DAY, NOON_MS, NOON_MS - 1, "2025-03-14 11:59:59.999"},
        {DAY, NOON_MS, NOON_MS, "2025-03-14 12:00:00.000"},
        {DAY, 500, MS_PER_DAY - 1, "2025-03-13 23:59:59.999"},
        {CalendarDay{2025, 3, 1}, 0, 1, "2025-02-28 00:00:00.001"},
        {CalendarDay{2024, 3, 1}, 0, 1, "2024-02-29 00:00:00.001"},
        {CalendarDay{2026, 1, 1}, 10, 20, "2025-12-31 00:00:00.020"},
    };
    for (const Case& c : cases) EXPECT_EQ(MomentText(DealMomentBefore(c.today, c.now, c.deal)), c.want);
}

TEST(GameRecordViews, SummaryLine)
{
    struct Case {
        const char* what;
        std::vector<PlayedGame> games;
        const wchar_t* want;
    };
    // Won without Pista on the day before DAY.
    const PlayedGame yesterday = Game(Outcome::Won, 9, false, false, CalendarDay{2025, 3, 13});
    // Hoy counts only games ended on the day given, while streaks and wins span the whole record:
    // in the day of play, yesterday and Won(1) make 2, the loss resets, Won(3) to Won(5) make 3
    // and the abandoned game leaves 0; wins con Pista are 1, 4 and 5, sin Pista yesterday's and 3.
    const Case cases[] = {
        {"no game yet", {}, L"Hoy: ninguna partida. Racha: 0, la mejor 0. Ganadas: 0 con Pista, 0 sin Pista."},
        {"yesterday's only", {yesterday},
         L"Hoy: ninguna partida. Racha: 1, la mejor 1. Ganadas: 0 con Pista, 1 sin Pista."},
        {"one won today", {yesterday, Won(1)},
         L"Hoy: 1 partida, 1 ganada. Racha: 2, la mejor 2. Ganadas: 1 con Pista, 1 sin Pista."},
        {"a day of play",
         {yesterday, Won(1), Lost(2), Game(Outcome::Won, 3, false), Won(4), Won(5), Abandoned(6)},
         L"Hoy: 6 partidas, 4 ganadas. Racha: 0, la mejor 3. Ganadas: 3 con Pista, 2 sin Pista."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SummaryLine(RecordOf(c.games), DAY), c.want);
    }
}

TEST(GameRecordViews, IsoWeeks)
{
    struct Case {
        CalendarDay day;
        int year, week;
    };
    const Case cases[] = {
        {{2024, 1, 1}, 2024, 1},    // a Monday
        {{2024, 12, 29}, 2024, 52}, // a Sunday
        {{2024, 12, 30}, 2025, 1},  // a Monday in the week of 2025's first Thursday
        {{2021, 1, 3}, 2020, 53},   // a Sunday still in 2020's last week
        {{2026, 1, 1}, 2026, 1},    // a Thursday
        {{2027, 1, 1}, 2026, 53},   // a Friday
        {{2025, 3, 14}, 2025, 11},
    };
    for (const Case& c : cases) {
        const IsoWeek week = IsoWeekOf(c.day);
        EXPECT_EQ(week.year, c.year) << DayText(c.day);
        EXPECT_EQ(week.week, c.week) << DayText(c.day);
    }

    const std::vector<PlayedGame> games = {
        Game(Outcome::Won, 1, true, false, CalendarDay{2024, 12, 30}),
        Game(Outcome::Lost, 2, true, false, CalendarDay{2024, 12, 29}),
        Game(Outcome::Won, 3, true, false, CalendarDay{2025, 1, 5}),
        Game(Outcome::Abandoned, 4, true, false, CalendarDay{2025, 1, 2}),
        Game(Outcome::Won, 5, true, false, CalendarDay{2025, 1, 6}),
    };
    // Games entered out of day order still give weeks in order: 2024-W52 holds the loss alone,
    // 2025-W1 two wins and an abandoned game, which counts among games, so 2/3, and 2025-01-06
    // begins W2.
    const std::vector<WeekRate> rates = WinRateByWeek(RecordOf(games));
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(rates[0].week.year, 2024);
    EXPECT_EQ(rates[0].week.week, 52);
    EXPECT_EQ(rates[0].games, 1);
    EXPECT_EQ(rates[0].wins, 0);
    EXPECT_EQ(rates[1].week.year, 2025);
    EXPECT_EQ(rates[1].week.week, 1);
    EXPECT_EQ(rates[1].games, 3);
    EXPECT_EQ(rates[1].wins, 2);
    EXPECT_DOUBLE_EQ(rates[1].Rate(), 2.0 / 3.0);
    EXPECT_EQ(rates[2].week.week, 2);
    EXPECT_DOUBLE_EQ(rates[2].Rate(), 1.0);
}

TEST(GameRecordViews, SpreadsheetRows)
{
    PlayedGame noDeal = Game(Outcome::Abandoned, 2, false, true);
    noDeal.dealt.reset();
    noDeal.endMark.clear();
    // Fields split by semicolons, lines ended by \r\n; no deal and no mark leave their fields
    // empty.
    const std::string csv = ExportCsv(RecordOf({Won(1), noDeal}));
    const std::string mark = Won(1).endMark;
    EXPECT_EQ(csv,
              "terminada;repartida;resultado;clics;segundos;pista;vista;marca\r\n"
              "2025-03-14;2025-03-14 12:00:00.001;ganada;101;301;con Pista;desde el inicio;" +
                  mark +
                  "\r\n"
                  "2025-03-14;;abandonada;102;302;sin Pista;a medias;\r\n");
    // An empty record exports the header alone.
    EXPECT_EQ(ExportCsv(PlayerRecord{}), "terminada;repartida;resultado;clics;segundos;pista;vista;marca\r\n");
}

}  // namespace
}  // namespace solitario::pista
