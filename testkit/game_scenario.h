// A scripted game played in this process through the game's own ProgramMain, as the fault
// campaign runs it: the deal of a fixed time of day lost by turning the whole stock, the loss
// prompt answered Yes, the deal of another fixed time won with the solver's shortest script, the
// win prompt answered No. After every click it records what the game did and shows: the drawing
// sequences begun (surface ids, card pictures), the game's counters, every surface's picture in
// its backing bitmap and on the screen, and whether the window's background is table green. At
// the end it counts what the run left behind.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fault_switch.h"

namespace solitario::testing {

constexpr int SURFACE_COUNT = 7;  // ids 1001 to 1007

struct StepRecord {
    int step = 0;            // 0: the table as the window shows it first; n: after the n-th click
    bool delivered = true;   // the clicked surface existed, so that the click reached the game
    std::string drawing;     // the drawing sequences begun during the step
    std::string state;       // the game's counters after it
    std::uint32_t backing[SURFACE_COUNT] = {};  // a hash of each picture; 0 for a missing surface
    std::uint32_t shown[SURFACE_COUNT] = {};    // the same, as the screen shows it
    bool greenBackground = false;               // once the whole window is repainted
};

struct ScenarioReport {
    bool returned = false;  // ProgramMain returned
    int result = -1;        // what it returned
    std::vector<StepRecord> steps;
    std::vector<std::string> prompts;  // "loss yes", "win no": the boxes seen and their answers
    bool closedByDriver = false;  // the script ran out with the window open, and closed it
    int faultStep = -1;           // the step during which the armed fault first failed a call
    int fired = 0;
    int gdiObjectsLeft = 0;  // GDI objects held after the run less before it ...
    int fontsKept = 0;       // ... of which the panel's fonts, kept for the life of the program
    std::string gdiLeftByType;  // the same by type, from the handle table: "font +3 bitmap +1"
    int windowsLeft = 0;     // windows of the process after the run less before it
    std::map<faults::Site, int> calls;
    // For each site, its calls counted up to the end of each step: where its k-th call falls.
    std::map<faults::Site, std::vector<int>> callsByStep;
    // For each site, the first call (k) in each context it is called in: the kind of click and
    // the game ("S1", "W2", "W2-prompt", "start") and the surface being drawn ("/1007").
    std::map<faults::Site, std::map<std::string, int>> contexts;

    // The step of a site's k-th call, or -1.
    int StepOfCall(const faults::Site& site, int k) const;
};

struct ScenarioOptions {
    bool armed = false;
    faults::Fault fault;
    int lastStep = -1;  // the script's last click: -1 for the whole script
    // Where on the screen the run's windows go, so that runs side by side do not cover each
    // other: the main window at the left of its slot, the prompts to its right.
    int slot = 0;
};

// The clicks of the script, 'S' for the stock and 'W' for the waste.
const std::string& ScenarioClicks();

// Plays the scenario in this process; once per process, as the game runs once per process.
ScenarioReport RunScenario(const ScenarioOptions& options);

void WriteReport(const ScenarioReport& report, const std::wstring& path);
bool ReadReport(const std::wstring& path, ScenarioReport& report);

}  // namespace solitario::testing
