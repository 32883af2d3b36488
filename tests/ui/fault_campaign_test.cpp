// The fault campaign in the test suite: the scripted game run clean, then once for every call
// site of the game's own code with the first call there failed. Each run is a process of its own,
// so that a crash or a hang is the run's and not the suite's.
// The whole campaign is a program of its own, bench/fault_campaign.
#include <set>

#include "fault_campaign.h"
#include "window_fixture.h"

namespace solitario::testing {
namespace {

constexpr DWORD CLEAN_RUN_MS = 120000;

const ChildRun& CleanRun()
{
    static const ChildRun clean = RunChild({}, CLEAN_RUN_MS);
    return clean;
}

TEST(FaultCampaignTest, TheCleanRunPlaysTheWholeScriptAndLeavesNothingBehind)
{
    const ChildRun& clean = CleanRun();
    ASSERT_EQ(clean.end, ChildRun::End::Returned);
    const ScenarioReport& report = clean.report;
    EXPECT_TRUE(Problems(report, clean, {}).empty());
    EXPECT_EQ(report.steps.size(), ScenarioClicks().size() + 1);
    EXPECT_EQ(report.prompts, (std::vector<std::string>{"loss yes", "win no"}));
    EXPECT_FALSE(report.closedByDriver);
    EXPECT_NE(report.steps.back().state.find("/c0/"), std::string::npos) << "won: no card left";
    EXPECT_EQ(report.fontsKept, 3);
    // Every function the switch can fail is one the game calls, from its own code.
    std::set<faults::Function> called;
    for (const faults::Site& site : GameSites(report)) called.insert(site.function);
    for (int f = 0; f < static_cast<int>(faults::Function::Count); ++f) {
        EXPECT_EQ(called.count(static_cast<faults::Function>(f)), 1u) << faults::NameOf(static_cast<faults::Function>(f));
    }
}

// The judge of the runs finds what it is there to find: a run of the same game that drew
// otherwise, ended otherwise or left something behind is not taken for a clean one.
TEST(FaultCampaignTest, RunsThatDifferFromTheCleanOneHaveProblems)
{
    const ChildRun& clean = CleanRun();
    ASSERT_EQ(clean.end, ChildRun::End::Returned);
    struct Case {
        const char* what;
        void (*change)(ChildRun&);
    };
    const Case cases[] = {
        {"a crash", [](ChildRun& run) { run.end = ChildRun::End::Crashed; }},
        {"a hang", [](ChildRun& run) { run.end = ChildRun::End::Hung; }},
        {"an exit code", [](ChildRun& run) { run.exitCode = 3; }},
        {"a GDI object left", [](ChildRun& run) { ++run.report.gdiObjectsLeft; }},
        {"a window left", [](ChildRun& run) { ++run.report.windowsLeft; }},
        {"a drawing of another surface", [](ChildRun& run) { run.report.steps[3].drawing += " 1001"; }},
        {"other counters", [](ChildRun& run) { run.report.steps[5].state = "p0"; }},
        {"a picture held", [](ChildRun& run) { ++run.report.steps[7].backing[6]; }},
        {"a picture shown", [](ChildRun& run) { ++run.report.steps[7].shown[5]; }},
        {"a background", [](ChildRun& run) { run.report.steps[2].greenBackground = false; }},
        {"an early end", [](ChildRun& run) { run.report.steps.resize(30); }},
    };
    for (const Case& c : cases) {
        ChildRun changed = clean;
        c.change(changed);
        EXPECT_FALSE(Problems(clean.report, changed, {}).empty()) << c.what;
    }
    // A prompt that failed counts as No: a game that went on after it is not sound.
    ScenarioOptions promptFails;
    promptFails.armed = true;
    for (const faults::Site& site : GameSites(clean.report)) {
        if (site.function == faults::Function::MessageBoxW) promptFails.fault = {site.function, site.offset, 1, false};
    }
    ASSERT_EQ(promptFails.fault.function, faults::Function::MessageBoxW);
    ChildRun wentOn = clean;
    wentOn.report.fired = 1;
    EXPECT_FALSE(Problems(clean.report, wentOn, promptFails).empty()) << "a failed prompt that did not end the game";
}

TEST(FaultCampaignTest, EachCallSiteOfTheGameFailedOnceLeavesTheGameSound)
{
    constexpr int JOBS = 2;  // side by side, one above the other on the test display
    const ChildRun& clean = CleanRun();
    ASSERT_EQ(clean.end, ChildRun::End::Returned);
    std::vector<ScenarioOptions> runs;
    for (const faults::Site& site : GameSites(clean.report)) runs.push_back(FaultedRun(clean.report, site, 1, false));
    ASSERT_FALSE(runs.empty());
    const DWORD timeout = static_cast<DWORD>(10000 * clean.seconds) + 30000;
    std::size_t fired = 0;
    RunAll(runs, JOBS, timeout, [&](const ScenarioOptions& options, const ChildRun& run) {
        fired += run.report.fired > 0 ? 1 : 0;
        for (const std::string& problem : Problems(clean.report, run, options)) {
            ADD_FAILURE() << SiteText({options.fault.function, options.fault.site}) << ": " << problem;
        }
    });
    EXPECT_EQ(fired, runs.size()) << "some faults failed no call";
}

}  // namespace
}  // namespace solitario::testing

int main(int argc, char** argv)
{
    using namespace solitario::testing;
    if (IsChildCommandLine(argc, argv)) return ChildMain(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
