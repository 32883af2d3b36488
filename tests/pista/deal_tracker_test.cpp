#include "pista/deal_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shuffle.h"
#include "pista/day_seeds.h"
#include "played_games.h"

namespace solitario::pista {
namespace {

using testing::DayMilliseconds;
using testing::NewGameOfSeed;
using testing::RandomClick;
using testing::ScreenModel;

std::uint32_t CoreSeed(int ms) { return SeedForTime(TimeOfMillisecond(ms)); }

// The README's count of the day's distinct deals, and the seeds of stretches of the day as the
// shuffle makes them: where every millisecond has its own, where they start to share, and at the
// day's end.
TEST(DaySeedsTest, WalksTheDistinctSeedsOfTheDayInOrder)
{
    EXPECT_EQ(SeedsIn(0, MS_PER_DAY - 1), 35831809);
    const int stretches[][2] = {
        {0, 20000}, {FIRST_SHARED_MS - 5000, FIRST_SHARED_MS + 5000}, {43200000, 43230000},
        {MS_PER_DAY - 30000, MS_PER_DAY - 1}};
    for (const auto& [first, last] : stretches) {
        std::vector<std::uint32_t> expected;
        for (int ms = first; ms <= last; ++ms) {
            if (ms == first || CoreSeed(ms) != CoreSeed(ms - 1)) expected.push_back(CoreSeed(ms));
            // The first millisecond of each seed.
            const int firstMs = FirstMsOfSeed(CoreSeed(ms));
            ASSERT_TRUE(firstMs <= ms && CoreSeed(firstMs) == CoreSeed(ms) &&
                        (firstMs == 0 || CoreSeed(firstMs - 1) != CoreSeed(ms)))
                << "ms " << ms;
        }
        std::vector<std::uint32_t> walked;
        ForEachSeed(first, last, [&](std::uint32_t seed) { walked.push_back(seed); });
        EXPECT_EQ(walked, expected) << first;
        EXPECT_EQ(SeedsIn(first, last), static_cast<long>(expected.size())) << first;
    }
}

// A hint as the companion gives it: when it saw the fresh table appear, at most
// DEAL_SEEN_WITHIN_MS after the deal, the day's end wrapping to its start.
int HintFor(int ms, std::mt19937& random)
{
    return (ms + std::uniform_int_distribution<int>(0, DEAL_SEEN_WITHIN_MS)(random)) % MS_PER_DAY;
}

// What the tracker must say of a deal after each record: the deal is among those that fit (so it
// never names another), and once one is left it is that one. A deal is a deck: a few thousand
// decks of the day are dealt by two seeds or three.
void ExpectFitsOnly(const DealTracker& tracker, std::uint32_t seed, const std::string& where)
{
    if (!tracker.Narrowed()) return;
    const auto& fitting = tracker.Candidates();
    ASSERT_TRUE(std::any_of(fitting.begin(), fitting.end(),
                            [&](const Candidate& c) { return SameDeck(c.seed, seed); }))
        << where << ": the deal is not among the " << fitting.size() << " that fit";
}

struct Session {
    const char* what;
    int firstSeen;  // the click after which the companion first sees the game (0: fresh table)
    int seesEvery;  // 1: every record; n: one in n, the clicks in between missed
};

// Games of the day followed from the fresh table or from the middle, every record or one in
// three, with the hint of a fresh table seen to appear: the deal always fits, and it is the only
// one left soon after the companion starts watching.
TEST(DealTrackerTest, IdentifiesTheDealWithAHintFromAnyFirstRecord)
{
    const Session sessions[] = {{"from the fresh table", 0, 1},
                                {"from the fifth click", 5, 1},
                                {"from the middle", 60, 1},
                                {"one record in three", 0, 3},
                                {"one record in three from the middle", 60, 3}};
    for (const Session& session : sessions) {
        int identified = 0;
        int games = 0;
        for (const int ms : DayMilliseconds(300, 51)) {
            const std::uint32_t seed = SeedOfMillisecond(ms);
            std::mt19937 random(static_cast<unsigned>(ms));
            const int hint = HintFor(ms, random);
            GameState state = NewGameOfSeed(seed);
            ScreenModel model(state);
            DealTracker tracker;
            int watched = 0;
            for (int click = 0; click < session.firstSeen + 40 * session.seesEvery; ++click) {
                if (click >= session.firstSeen && click % session.seesEvery == 0) {
                    const std::string where = std::string(session.what) + ", ms " +
                                              std::to_string(ms) + " click " + std::to_string(click);
                    ASSERT_EQ(tracker.See(model.screen, hint), "") << where;
                    ExpectFitsOnly(tracker, seed, where);
                    ++watched;
                }
                model.Click(state, RandomClick(state, random, 0.2));
                if (model.screen.prompt != Prompt::None) break;
            }
            if (watched < 12) continue;
            ++games;
            identified += tracker.Narrowed() && tracker.Fitting() == 1;
        }
        EXPECT_GT(games, 100) << session.what;
        EXPECT_EQ(identified, games) << session.what;
    }
}

// The same over a hundred thousand deals of the day, watched from the fresh table for a dozen
// clicks: no record leaves the deal out, and nearly all are the only deal left by then.
TEST(DealTrackerTest, NamesNoOtherDealOverAHundredThousandGames)
{
    constexpr int GAMES = 100000;
    constexpr int CLICKS_WATCHED = 12;
    std::mt19937 random(54);
    int identified = 0;
    for (const int ms : DayMilliseconds(GAMES, 54)) {
        const std::uint32_t seed = SeedOfMillisecond(ms);
        const int hint = HintFor(ms, random);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        DealTracker tracker;
        for (int click = 0; click <= CLICKS_WATCHED && model.screen.prompt == Prompt::None; ++click) {
            const std::string where = "ms " + std::to_string(ms) + " click " + std::to_string(click);
            ASSERT_EQ(tracker.See(model.screen, hint), "") << where;
            ExpectFitsOnly(tracker, seed, where);
            model.Click(state, RandomClick(state, random, 0.2));
        }
        identified += tracker.Narrowed() && tracker.Fitting() == 1;
    }
    EXPECT_GT(identified, GAMES * 99 / 100);
}

// Without a hint the whole day is searched from the first record that narrows the deals. A hint
// wrong by hours sends the search to the deals near it first: they fit the first records, but
// once none of them fits a record the whole day is searched, and the deal found is the game's.
TEST(DealTrackerTest, SearchesTheWholeDayWithoutAHintOrPastAWrongOne)
{
    const std::optional<int> hints[] = {std::nullopt, 3 * MS_PER_HOUR};
    for (const int ms : DayMilliseconds(3, 52)) {
        for (const std::optional<int>& hint : hints) {
            const std::uint32_t seed = SeedOfMillisecond(ms);
            GameState state = NewGameOfSeed(seed);
            ScreenModel model(state);
            DealTracker tracker;
            for (int click = 0; click < 8; ++click) {
                ASSERT_EQ(tracker.See(model.screen, hint), "");
                if (!hint) ExpectFitsOnly(tracker, seed, "ms " + std::to_string(ms));
                model.Click(state, Click::Stock);
            }
            ASSERT_EQ(tracker.Fitting(), 1) << "ms " << ms;
            EXPECT_TRUE(SameDeck(tracker.Candidates().front().seed, seed)) << "ms " << ms;
            EXPECT_EQ(tracker.SearchScope(), Scope::Day);
        }
    }
}

// Games one after another in one session: each ends with its prompt, answered Yes, or is left
// for a fresh table the companion sees without the prompt; each game's deal is found alone, as
// if the companion had started with it.
TEST(DealTrackerTest, FollowsGamesOneAfterAnother)
{
    std::mt19937 random(53);
    DealTracker tracker;
    int games = 0;
    for (const int ms : DayMilliseconds(120, 53)) {
        const std::uint32_t seed = SeedOfMillisecond(ms);
        const int hint = HintFor(ms, random);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        // Some games are first seen in their middle: the companion missed their start.
        const int firstSeen = games % 3 == 0 ? 30 : 0;
        const int length = std::uniform_int_distribution<int>(20, 400)(random);
        for (int click = 0; click < length; ++click) {
            if (click >= firstSeen) {
                const std::string where = "ms " + std::to_string(ms) + " click " + std::to_string(click);
                ASSERT_EQ(tracker.See(model.screen, hint), "") << where;
                if (model.screen.prompt == Prompt::None) ExpectFitsOnly(tracker, seed, where);
                // The game's first record seen starts its records afresh (a prompt seen first is
                // taken for the end of the game before).
                if (click == firstSeen && model.screen.prompt == Prompt::None) {
                    EXPECT_EQ(tracker.Records().size(), 1u) << where;
                }
            }
            if (model.screen.prompt != Prompt::None) break;
            model.Click(state, RandomClick(state, random, 0.2));
        }
        if (model.screen.prompt == Prompt::None) {
            EXPECT_EQ(tracker.Fitting(), 1) << "ms " << ms;
        }
        ++games;
    }
}

// A table caught half redrawn: each part of the table and the panel either as before a click or
// as after it. Once the deal is known, the new table is taken as one click on it, and no mixture
// of the two tables is (each would be handed on as a record of its own otherwise).
TEST(DealTrackerTest, OneClickOnTheOnlyDealIsNoMixtureOfTwoTables)
{
    using Field = std::function<void(ScreenRecord&, const ScreenRecord&)>;
    std::vector<Field> fields;
    for (Suit suit = 1; suit <= SUIT_COUNT; ++suit) {
        fields.push_back([suit](ScreenRecord& to, const ScreenRecord& from) { to.foundation[suit] = from.foundation[suit]; });
    }
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.waste = from.waste; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.stockShowsBack = from.stockShowsBack; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.passSaved = from.passSaved; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.cardsLeft = from.cardsLeft; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.points = from.points; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.cardsTurned = from.cardsTurned; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.passes = from.passes; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.lastPlayed = from.lastPlayed; });
    fields.push_back([](ScreenRecord& to, const ScreenRecord& from) { to.previousTurned = from.previousTurned; });

    std::mt19937 random(71);
    long taken = 0;
    long mixtures = 0;
    for (const int ms : DayMilliseconds(30, 71)) {
        const std::uint32_t seed = SeedOfMillisecond(ms);
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        DealTracker tracker;
        for (int click = 0; click < 300 && model.screen.prompt == Prompt::None; ++click) {
            const std::string where = "ms " + std::to_string(ms) + " click " + std::to_string(click);
            const ScreenRecord before = model.screen;
            ASSERT_EQ(tracker.See(before, HintFor(ms, random)), "") << where;
            model.Click(state, RandomClick(state, random, 0.2));
            const ScreenRecord after = model.screen;
            const bool known = tracker.Narrowed() && tracker.Fitting() == 1;
            if (after.prompt != Prompt::None || after == before) {
                EXPECT_FALSE(tracker.FollowsByOneClick(after)) << where;
                continue;
            }
            EXPECT_EQ(tracker.FollowsByOneClick(after), known) << where;
            taken += known ? 1 : 0;
            if (!known) continue;
            std::vector<std::size_t> changed;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                ScreenRecord one = before;
                fields[f](one, after);
                if (one != before) changed.push_back(f);
            }
            for (unsigned mask = 1; mask + 1 < (1u << changed.size()); ++mask) {
                ScreenRecord mixture = before;
                for (std::size_t i = 0; i < changed.size(); ++i) {
                    if (mask >> i & 1) fields[changed[i]](mixture, after);
                }
                ++mixtures;
                EXPECT_FALSE(tracker.FollowsByOneClick(mixture)) << where << " mixture " << mask;
            }
        }
    }
    // The games reach the deal known, and clicks that change several parts at once.
    EXPECT_GT(taken, 1000);
    EXPECT_GT(mixtures, 3 * taken);
}

// A tracker that keeps only a few of the deals that fit counts them all (a deck that two seeds
// deal perhaps twice, as the sample cannot tell), keeps an even sample of them, searches afresh
// at the next record, and finds the deal as one that keeps them all.
TEST(DealTrackerTest, PastTheDealsItKeepsASampleAndTheNextRecordSearchedAfresh)
{
    constexpr std::size_t FEW = 4;
    // A stretch of 20 seconds, where a record of a game's middle fits several deals.
    constexpr int SEEN_WITHIN_MS = 20 * MS_PER_SECOND;
    std::mt19937 random(83);
    long sampled = 0;
    long beyond = 0;  // deals of the sample not among the first FEW found
    double beyondExpected = 0;
    for (const int ms : DayMilliseconds(40, 83)) {
        const std::uint32_t seed = SeedOfMillisecond(ms);
        const int hint = (ms + std::uniform_int_distribution<int>(0, SEEN_WITHIN_MS)(random)) % MS_PER_DAY;
        GameState state = NewGameOfSeed(seed);
        ScreenModel model(state);
        DealTracker few(FEW, SEEN_WITHIN_MS);
        DealTracker all(MAX_DEALS_KEPT, SEEN_WITHIN_MS);
        for (int click = 0; click < 60 && model.screen.prompt == Prompt::None; ++click) {
            const std::string where = "ms " + std::to_string(ms) + " click " + std::to_string(click);
            // Seen from its middle, every second record: several deals fit at first.
            if (click >= 30 && click % 2 == 0) {
                ASSERT_EQ(all.See(model.screen, hint), "") << where;
                ASSERT_EQ(few.See(model.screen, hint), "") << where;
                EXPECT_LE(few.Candidates().size(), FEW) << where;
                if (all.Candidates().size() <= FEW) {
                    EXPECT_EQ(few.Fitting(), all.Fitting()) << where;
                    ASSERT_EQ(few.Candidates().size(), all.Candidates().size()) << where;
                    for (std::size_t i = 0; i < all.Candidates().size(); ++i) {
                        EXPECT_EQ(few.Candidates()[i].seed, all.Candidates()[i].seed) << where;
                    }
                    continue;
                }
                ++sampled;
                EXPECT_GE(few.Fitting(), all.Fitting()) << where;
                EXPECT_LE(few.Fitting(), all.Fitting() + all.Fitting() / 100) << where;
                // Every deal of the sample fits: it is among those the whole list holds, and it
                // is drawn from all of that list, not its first deals only.
                const auto size = static_cast<double>(all.Candidates().size());
                beyondExpected += FEW * (size - FEW) / size;
                for (const Candidate& kept : few.Candidates()) {
                    const auto at = std::find_if(all.Candidates().begin(), all.Candidates().end(),
                                                 [&](const Candidate& c) { return c.seed == kept.seed; });
                    ASSERT_NE(at, all.Candidates().end()) << where;
                    beyond += at - all.Candidates().begin() >= static_cast<long>(FEW);
                }
            }
            model.Click(state, RandomClick(state, random, 0.2));
        }
    }
    EXPECT_GT(sampled, 10);
    // An even sample holds as many deals from past the first few found as chance gives it.
    EXPECT_GT(beyond, beyondExpected / 2);
}

// A stretch searched in parts side by side finds what one search of it finds, and past the deals
// kept, a sample drawn from every part in proportion, its count the same.
TEST(DealTrackerTest, AStretchSearchedInPartsFindsTheSameDeals)
{
    constexpr int STRETCH_MS = 3 * MS_PER_MINUTE;
    constexpr std::size_t FEW = 12;
    for (const int ms : DayMilliseconds(6, 91)) {
        GameState state = NewGameOfSeed(SeedOfMillisecond(ms));
        ScreenModel model(state);
        for (int click = 0; click < 50 && (click < 40 || model.screen.cardsTurned == 0); ++click) {
            model.Click(state, ChooseAutoClick(state));
        }
        if (model.screen.prompt != Prompt::None) continue;
        const std::vector<ScreenRecord> records{model.screen};
        const DealPattern pattern = PatternOf(records);
        const int first = std::max(0, ms - STRETCH_MS / 2);
        const int last = std::min(MS_PER_DAY - 1, first + STRETCH_MS);
        std::vector<Candidate> whole;
        long wholeUnkept = 0;
        SearchDeals(first, last, records, pattern, whole, wholeUnkept);
        ASSERT_GT(whole.size(), FEW) << "ms " << ms;
        for (const int parts : {2, 3, 7}) {
            const std::string where = "ms " + std::to_string(ms) + ", " + std::to_string(parts) + " parts";
            std::vector<Candidate> found;
            long unkept = 0;
            SearchDealsInParts(first, last, records, pattern, found, unkept, parts);
            ASSERT_EQ(found.size(), whole.size()) << where;
            EXPECT_EQ(unkept, 0) << where;
            for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].seed, whole[i].seed) << where;

            std::vector<Candidate> sample;
            long sampleUnkept = 0;
            SearchDealsInParts(first, last, records, pattern, sample, sampleUnkept, parts, FEW);
            ASSERT_EQ(sample.size(), FEW) << where;
            EXPECT_EQ(static_cast<long>(sample.size()) + sampleUnkept, static_cast<long>(whole.size())) << where;
            bool late = false;  // a deal of the sample from the stretch's last part
            for (const Candidate& kept : sample) {
                ASSERT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const Candidate& c) { return c.seed == kept.seed; }))
                    << where;
                late = late || FirstMsOfSeed(kept.seed) > last - (last - first) / parts;
            }
            EXPECT_TRUE(late) << where;
        }
    }
}

// A program ending stops a search of the day: set before it, the search deals nothing; set while
// a search of the whole day runs on another thread, that search ends with part of its deals.
TEST(DealTrackerTest, ASearchStopsWhenTheProgramEnds)
{
    GameState state = NewGameOfSeed(SeedOfMillisecond(15 * MS_PER_HOUR + 77));
    ScreenModel model(state);
    for (int click = 0; click < 60 && (click < 40 || model.screen.cardsTurned == 0); ++click) {
        model.Click(state, ChooseAutoClick(state));
    }
    ASSERT_EQ(model.screen.prompt, Prompt::None);
    const std::vector<ScreenRecord> records{model.screen};
    const DealPattern pattern = PatternOf(records);

    std::atomic<bool> stop{true};
    DealTracker stopped;
    stopped.StopWith(&stop);
    EXPECT_NE(stopped.See(model.screen), "") << "a stopped search finds no deal";

    std::vector<Candidate> whole;
    long wholeUnkept = 0;
    SearchDeals(0, MS_PER_DAY - 1, records, pattern, whole, wholeUnkept);
    std::atomic<bool> later{false};
    std::vector<Candidate> part;
    long partUnkept = 0;
    std::thread search([&] { SearchDeals(0, MS_PER_DAY - 1, records, pattern, part, partUnkept, MAX_DEALS_KEPT, &later); });
    // Stopped a tenth of the way through a search of a second or so.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    later = true;
    search.join();
    EXPECT_LT(static_cast<long>(part.size()) + partUnkept, static_cast<long>(whole.size()) + wholeUnkept);
}

// The hint's stretch runs back from the hint, past midnight into the day before.
TEST(DealTrackerTest, TheHintsStretchWrapsAtMidnight)
{
    using Stretches = std::vector<std::pair<int, int>>;
    const auto stretches = [](int hint) {
        Stretches out;
        for (const DayStretch& s : StretchBefore(hint, DEAL_SEEN_WITHIN_MS)) out.push_back({s.firstMs, s.lastMs});
        return out;
    };
    EXPECT_EQ(stretches(MS_PER_HOUR), (Stretches{{MS_PER_HOUR - DEAL_SEEN_WITHIN_MS, MS_PER_HOUR}}));
    EXPECT_EQ(stretches(DEAL_SEEN_WITHIN_MS), (Stretches{{0, DEAL_SEEN_WITHIN_MS}}));
    EXPECT_EQ(stretches(300), (Stretches{{MS_PER_DAY - DEAL_SEEN_WITHIN_MS + 300, MS_PER_DAY - 1}, {0, 300}}));

    // Dealt at 23:59:59.785, its fresh table seen at 00:00:00.300: found in the stretch, alone.
    constexpr int DEAL_MS = MS_PER_DAY - 215;
    const std::uint32_t seed = SeedOfMillisecond(DEAL_MS);
    GameState state = NewGameOfSeed(seed);
    ScreenModel model(state);
    DealTracker tracker;
    for (int click = 0; click < 4; ++click) {
        ASSERT_EQ(tracker.See(model.screen, 300), "");
        ExpectFitsOnly(tracker, seed, "click " + std::to_string(click));
        model.Click(state, Click::Stock);
    }
    ASSERT_EQ(tracker.Fitting(), 1);
    EXPECT_EQ(tracker.SearchScope(), Scope::SeenStretch);
    EXPECT_TRUE(SameDeck(tracker.Candidates().front().seed, seed));
}

// Two seeds hours apart that deal one deck, as the shuffle itself deals them: the records cannot
// tell them apart, so the deal is that deck, named by the day's first millisecond that deals it.
TEST(DealTrackerTest, ADeckDealtByTwoSeedsIsOneDealAtItsFirstMillisecond)
{
    constexpr int EARLY_MS = 6757868;   // 01:52:37.868
    constexpr int LATER_MS = 12911747;  // 03:35:11.747
    OrderedDeck deck;
    BuildOrderedDeck(deck);
    StockTable early;
    StockTable later;
    DealFromSeed(CoreSeed(EARLY_MS), deck, early);
    DealFromSeed(CoreSeed(LATER_MS), deck, later);
    for (std::int16_t row = 1; row <= DECK_SIZE; ++row) ASSERT_EQ(early[row].code, later[row].code);
    ASSERT_NE(CoreSeed(EARLY_MS), CoreSeed(LATER_MS));
    ASSERT_NE(CoreSeed(EARLY_MS - 1), CoreSeed(EARLY_MS));

    EXPECT_EQ(EarliestMsDealing(CoreSeed(LATER_MS)), EARLY_MS);
    EXPECT_EQ(EarliestMsDealing(CoreSeed(EARLY_MS)), EARLY_MS);
    EXPECT_FALSE(SameDeck(CoreSeed(LATER_MS), CoreSeed(LATER_MS + MS_PER_SECOND)));

    GameState state = NewGameOfSeed(CoreSeed(LATER_MS));
    ScreenModel model(state);
    DealTracker tracker;
    for (int click = 0; click < 6; ++click) {
        ASSERT_EQ(tracker.See(model.screen), "");
        model.Click(state, Click::Stock);
    }
    ASSERT_EQ(tracker.Fitting(), 1);
    EXPECT_EQ(tracker.Candidates().front().seed, CoreSeed(EARLY_MS));
}

// A record of the first pass that no deal of the day shows: five cards played from the first
// six rows, the sixth among them, and row 5 holding the rey de oros. The day's deals are dealt
// here six rows deep, with the shuffle's own generator, to show that none has those rows.
TEST(DealTrackerTest, RejectsARecordNoDealOfTheDayShows)
{
    ScreenRecord record;
    record.foundation = {0, 103, 201, 301, 0};
    record.waste = 412;
    record.passSaved = true;
    record.cardsLeft = 43;
    record.points = 80;
    record.cardsTurned = 6;
    record.lastPlayed = 301;
    record.previousTurned = 412;
    ASSERT_EQ(ImpossibleRecordReason(record), "");

    const auto deckIndex = [](CardCode code) { return (code / 100 - 1) * RANKS_PER_SUIT + code % 100; };
    std::uint64_t played = 0;
    for (const CardCode code : {101, 102, 103, 201, 301}) played |= std::uint64_t{1} << deckIndex(code);
    long showing = 0;
    ForEachSeed(0, MS_PER_DAY - 1, [&](std::uint32_t seed) {
        std::uint64_t taken = 0;
        std::uint64_t firstSix = 0;
        int fifth = 0;
        for (int row = 1; row <= 6; ++row) {
            int card;
            do {
                card = DrawRandomIndex(seed);
            } while ((taken >> card & 1) != 0);
            taken |= std::uint64_t{1} << card;
            if (row == 5) {
                fifth = card;
            } else {
                firstSix |= std::uint64_t{1} << card;
            }
        }
        showing += firstSix == played && fifth == deckIndex(412);
    });
    ASSERT_EQ(showing, 0);

    DealTracker tracker;
    ScreenRecord fresh;
    ASSERT_EQ(tracker.See(fresh), "");
    EXPECT_NE(tracker.See(record).find("no deal of the day"), std::string::npos);
    // The rejected record leaves nothing behind: the game still stands at its fresh table.
    EXPECT_EQ(tracker.Records().size(), 1u);
}

}  // namespace
}  // namespace solitario::pista
