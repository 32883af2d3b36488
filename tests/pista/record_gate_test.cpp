#include "pista/record_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pista/advisor.h"
#include "played_games.h"

namespace solitario::pista {
namespace {

using testing::NewGameOfSeed;
using testing::ScreenModel;

constexpr GameKey GAME_A = 0xA0;
constexpr GameKey GAME_B = 0xB0;
// The program lists the windows every second and reads within a few milliseconds of a change.
constexpr long long LIST_EVERY_MS = 1000;
constexpr long long READ_AGAIN_MS = 15;

// A player's session as the program sees it: the clock runs, the windows are listed, the front
// game's table is read (twice, as the program does for a new record), and what the gate hands
// on goes to an advisor per game.
class Session {
public:
    explicit Session(int dayMs) : dayMs_(dayMs) {}

    // Time passes with the windows listed every second.
    void Wait(long long ms)
    {
        for (long long passed = 0; passed < ms; passed += LIST_EVERY_MS) {
            Advance(std::min(LIST_EVERY_MS, ms - passed));
            for (const GameKey key : gate.Listed(windows, front_, prompt_, atMs_)) advisors.erase(key);
        }
    }
    // One look at the front game as the program makes it: read, and read again when the gate
    // asks; the record handed over advised by that game's advisor.
    std::optional<Handover> Look(GameKey front, const std::optional<ScreenRecord>& read, bool prompt = false)
    {
        front_ = front;
        prompt_ = prompt;
        for (const GameKey key : gate.Listed(windows, front_, prompt_, atMs_)) advisors.erase(key);
        std::optional<Handover> handed;
        for (int looks = 0; looks < 4; ++looks) {
            Glance glance;
            glance.atMs = atMs_;
            glance.dayMs = dayMs_;
            glance.front = front;
            glance.read = read;
            glance.prompt = prompt;
            const Handover handover = gate.Look(glance);
            if (handover.kind == Handover::Kind::Record) {
                handed = handover;
                const Advice advice = advisors[front].See(handover.record, handover.hintMs);
                gate.DealKnown(front, advice.narrowed && advice.fittingDeals == 1);
            }
            if (handover.kind != Handover::Kind::SecondLook && handover.kind != Handover::Kind::NextClick) break;
            Advance(READ_AGAIN_MS);
        }
        return handed;
    }
    int DayMs() const { return dayMs_; }

    RecordGate gate;
    std::vector<GameKey> windows;
    std::map<GameKey, Advisor> advisors;

private:
    void Advance(long long ms)
    {
        atMs_ += ms;
        dayMs_ = static_cast<int>((dayMs_ + ms) % MS_PER_DAY);
    }

    long long atMs_ = 1000000;
    int dayMs_;
    GameKey front_ = 0;    // the game in front at the last look, and whether its prompt was up
    bool prompt_ = false;
};

// A game of the deal of `dealMs`, its table as the window shows it.
struct Played {
    explicit Played(int dealMs) : state(NewGameOfSeed(SeedOfMillisecond(dealMs))), model(state) {}
    void Click(solitario::Click click) { model.Click(state, click); }
    GameState state;
    ScreenModel model;
};

const ScreenRecord FRESH{};

// When the gate gives a hint: only for a fresh table seen to appear, at the game's start or after
// a restart, and never for one met already up, in its middle, or after a break in sight.
TEST(RecordGateTest, HintsOnlyAFreshTableSeenToAppear)
{
    constexpr int NOON = 12 * MS_PER_HOUR;
    struct Case {
        const char* what;
        bool hinted;
        std::function<std::optional<Handover>(Session&, Played&)> play;
    };
    const Case cases[] = {
        {"the game started while Pista watches", true,
         [](Session& s, Played&) {
             s.Wait(3000);
             s.windows = {GAME_A};
             s.Wait(300);
             return s.Look(GAME_A, FRESH);
         }},
        {"Pista started beside a fresh table already up", false,
         [](Session& s, Played&) {
             s.windows = {GAME_A};
             s.Wait(3000);
             return s.Look(GAME_A, FRESH);
         }},
        {"a fresh table first read long after its window came", false,
         [](Session& s, Played&) {
             s.Wait(1000);
             s.windows = {GAME_A};
             s.Wait(5000);
             return s.Look(GAME_A, FRESH);
         }},
        {"a restart after the prompt", true,
         [](Session& s, Played& p) {
             s.windows = {GAME_A};
             s.Look(GAME_A, p.model.screen);
             s.Wait(2000);
             s.Look(GAME_A, std::nullopt, true);
             s.Wait(400);
             return s.Look(GAME_A, FRESH);
         }},
        {"a restart after the prompt was read for a while", true,
         [](Session& s, Played& p) {
             s.windows = {GAME_A};
             s.Look(GAME_A, p.model.screen);
             s.Look(GAME_A, std::nullopt, true);
             s.Wait(9000);  // the windows listed, the prompt up, the table not read again
             return s.Look(GAME_A, FRESH);
         }},
        {"a fresh table after a prompt seen long ago", false,
         [](Session& s, Played& p) {
             s.windows = {GAME_A};
             s.Look(GAME_A, p.model.screen);
             s.Look(GAME_A, std::nullopt, true);
             s.Look(GAME_A, std::nullopt, false);  // minimised with its prompt
             s.Wait(9000);
             return s.Look(GAME_A, FRESH);
         }},
        {"a restart seen only after a long break", false,
         [](Session& s, Played& p) {
             s.windows = {GAME_A};
             s.Look(GAME_A, p.model.screen);
             s.Look(GAME_A, std::nullopt);  // minimised
             s.Wait(60000);
             return s.Look(GAME_A, FRESH);
         }},
        {"met in its middle", false,
         [](Session& s, Played& p) {
             s.windows = {GAME_A};
             s.Wait(1000);
             return s.Look(GAME_A, p.model.screen);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(NOON);
        Played played(NOON - 500);
        for (int i = 0; i < 3; ++i) played.Click(Click::Stock);
        const std::optional<Handover> handed = c.play(session, played);
        ASSERT_TRUE(handed);
        EXPECT_EQ(handed->hintMs.has_value(), c.hinted);
        if (c.hinted) {
            EXPECT_EQ(*handed->hintMs, session.DayMs() - 2 * READ_AGAIN_MS);  // its first look
        }
    }
}

// A record goes to the mind only when a second look reads it the same, unless it is the next
// click on the deal the mind knows; a half-redrawn table read once goes nowhere.
TEST(RecordGateTest, ASecondLookOrTheKnownDealsNextClick)
{
    RecordGate gate;
    gate.Listed({GAME_A}, GAME_A, false, 0);
    Played played(MS_PER_HOUR);
    played.Click(Click::Stock);
    Glance glance;
    glance.atMs = 10;
    glance.front = GAME_A;
    glance.read = played.model.screen;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::SecondLook);
    glance.atMs += SECOND_LOOK_MS - 1;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::SecondLook) << "too soon to confirm";
    ScreenRecord mixture = played.model.screen;
    mixture.cardsTurned += 2;  // the panel redrawn, the piles not yet
    glance.read = mixture;
    glance.atMs += SECOND_LOOK_MS;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::SecondLook);
    glance.read = played.model.screen;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::SecondLook);
    glance.atMs += SECOND_LOOK_MS;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::Record);
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::Nothing) << "handed already";

    gate.DealKnown(GAME_A, true);
    played.Click(Click::Stock);
    glance.read = played.model.screen;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::NextClick);
    gate.TakenAsNextClick(GAME_A, played.model.screen);
    glance.atMs += SECOND_LOOK_MS;
    EXPECT_EQ(gate.Look(glance).kind, Handover::Kind::Nothing);
}

// Whole sessions as players make them, each game's advice from its own records and hint: the
// deal named is always the game's, and the hint's stretch holds it.
TEST(RecordGateTest, SessionsNameOnlyEachGamesOwnDeal)
{
    struct Case {
        const char* what;
        int dealMs;
        int pistaLaterMs;  // Pista's clock at the look, after the deal
        int clicksBefore;  // clicks played before Pista first reads the table
        bool startedInSight;
    };
    const Case cases[] = {
        {"a fresh start", 9 * MS_PER_HOUR + 1234, 400, 0, true},
        {"met in the first pass", 15 * MS_PER_HOUR + 77, 20000, 6, false},
        {"met in the second pass", 16 * MS_PER_HOUR + 5, 90000, 40, false},
        {"met 45 minutes after the deal", 19 * MS_PER_HOUR + 12 * MS_PER_MINUTE + 15617, 45 * MS_PER_MINUTE, 30, false},
        {"dealt just before midnight, seen after it", MS_PER_DAY - 215, 515, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Played played(c.dealMs);
        for (int i = 0; i < c.clicksBefore; ++i) played.Click(ChooseAutoClick(played.state));
        // The first look at the deal's time plus pistaLaterMs, the window listed 200 ms before.
        const long long setUpMs = c.startedInSight ? 2200 : 200;
        Session session(static_cast<int>((c.dealMs + c.pistaLaterMs - setUpMs + MS_PER_DAY) % MS_PER_DAY));
        if (c.startedInSight) session.Wait(2000);
        session.windows = {GAME_A};
        session.Wait(200);
        std::optional<Handover> first = session.Look(GAME_A, played.model.screen);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->hintMs.has_value(), c.startedInSight);
        Advice advice;
        for (int click = 0; click < 12 && played.model.screen.prompt == Prompt::None; ++click) {
            played.Click(ChooseAutoClick(played.state));
            session.Wait(300);
            session.Look(GAME_A, played.model.screen);
            const Advisor& advisor = session.advisors[GAME_A];
            const auto& fitting = advisor.Tracker().Candidates();
            ASSERT_TRUE(!advisor.Tracker().Narrowed() ||
                        std::any_of(fitting.begin(), fitting.end(), [&](const Candidate& candidate) {
                            return SameDeck(candidate.seed, SeedOfMillisecond(c.dealMs));
                        }))
                << "after click " << click;
        }
        const Advisor& advisor = session.advisors[GAME_A];
        ASSERT_EQ(advisor.Tracker().Fitting(), 1);
        EXPECT_TRUE(SameDeck(advisor.Tracker().Candidates().front().seed, SeedOfMillisecond(c.dealMs)));
    }
}

// Two games side by side, the player going from one to the other: each keeps its own records,
// hint and deal, and a game that closes is forgotten.
TEST(RecordGateTest, TwoGamesInterleavedKeepTheirOwnDeals)
{
    constexpr int DEAL_A = 20 * MS_PER_HOUR + 11 * MS_PER_MINUTE + 22145;
    constexpr int DEAL_B = DEAL_A + 46094;
    Session session(DEAL_A - 5000);
    session.Wait(2000);
    Played a(DEAL_A);
    Played b(DEAL_B);
    session.Wait(3000);
    session.windows = {GAME_A};
    session.Wait(100);
    ASSERT_TRUE(session.Look(GAME_A, a.model.screen));
    ASSERT_TRUE(session.gate.HintOf(GAME_A));
    for (int i = 0; i < 4; ++i) {
        a.Click(ChooseAutoClick(a.state));
        session.Look(GAME_A, a.model.screen);
    }
    session.Wait(46000);
    session.windows = {GAME_A, GAME_B};
    session.Wait(100);
    ASSERT_TRUE(session.Look(GAME_B, b.model.screen));
    EXPECT_TRUE(session.gate.HintOf(GAME_B));
    for (int round = 0; round < 6; ++round) {
        Played& played = round % 2 == 0 ? b : a;
        const GameKey key = round % 2 == 0 ? GAME_B : GAME_A;
        for (int i = 0; i < 3; ++i) {
            played.Click(ChooseAutoClick(played.state));
            session.Look(key, played.model.screen);
        }
    }
    const long searchesOfA = session.advisors[GAME_A].Tracker().Searches();
    for (int round = 0; round < 6; ++round) {
        Played& played = round % 2 == 0 ? b : a;
        const GameKey key = round % 2 == 0 ? GAME_B : GAME_A;
        played.Click(ChooseAutoClick(played.state));
        session.Look(key, played.model.screen);
    }
    EXPECT_EQ(session.advisors[GAME_A].Tracker().Searches(), searchesOfA) << "A's deal followed, not searched for";
    for (const auto& [key, deal] : {std::pair{GAME_A, DEAL_A}, std::pair{GAME_B, DEAL_B}}) {
        const DealTracker& tracker = session.advisors[key].Tracker();
        ASSERT_EQ(tracker.Fitting(), 1);
        EXPECT_TRUE(SameDeck(tracker.Candidates().front().seed, SeedOfMillisecond(deal)));
    }
    session.windows = {GAME_B};
    session.Wait(1000);
    EXPECT_EQ(session.advisors.count(GAME_A), 0u) << "the closed game is forgotten";
    EXPECT_FALSE(session.gate.HintOf(GAME_A));
}

}  // namespace
}  // namespace solitario::pista
