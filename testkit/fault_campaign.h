// The fault campaign: the scripted game of game_scenario.h run in a child process of this
// executable, once clean and then with one platform call failed, and each faulted run judged
// against the clean one: no crash, no hang, the same drawing and the same counters click by
// click, nothing left behind, exit code 0; and, when a fault fails a single call, every surface
// right again once it has been drawn after the fault.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "game_scenario.h"

namespace solitario::testing {

struct ChildRun {
    enum class End { Returned, Crashed, Hung } end = End::Hung;
    DWORD exitCode = 0;
    double seconds = 0;
    ScenarioReport report;
};

// Runs the scenario in a new process of this executable; a run that outlasts `timeoutMs` is
// ended and counts as hung.
ChildRun RunChild(const ScenarioOptions& options, DWORD timeoutMs);

// The child's side: parses the command line that RunChild gives. False when it is not a child's.
bool IsChildCommandLine(int argc, char** argv);
int ChildMain(int argc, char** argv);

// The call sites of the game's own code that the clean run reached, in the order of the list.
std::vector<faults::Site> GameSites(const ScenarioReport& clean);

// The last click a run needs whose fault fails a call during `step`: by then every surface has
// been drawn again after it. -1 for the whole script.
int StepsToRecover(const ScenarioReport& clean, int step);

// The run that fails the k-th call at `site` (and, with `fromThenOn`, every later one), played
// until every surface has been drawn again after the clean run's k-th call there.
ScenarioOptions FaultedRun(const ScenarioReport& clean, const faults::Site& site, int k, bool fromThenOn);

// A run for each fault, `jobs` at a time, each in a slot of the screen of its own; `done` hears of
// each as it ends.
void RunAll(const std::vector<ScenarioOptions>& runs, int jobs, DWORD timeoutMs,
            const std::function<void(const ScenarioOptions&, const ChildRun&)>& done);

// What is wrong with a faulted run; empty when nothing is.
std::vector<std::string> Problems(const ScenarioReport& clean, const ChildRun& run,
                                  const ScenarioOptions& options);

// "CreatePen at solitario::DrawRoundedBox(...)+0x6e"
std::string SiteText(const faults::Site& site);

}  // namespace solitario::testing
