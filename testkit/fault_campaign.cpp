/*
 * Runs the scripted game in child processes of this same executable and judges each run against a
 * clean one. The parent turns ScenarioOptions into a command line, starts the child with a report
 * path in the temp folder, and, once the child exits or outlasts its time, reads that report and
 * deletes it; ChildMain is the child's side, parsing the same flags back and writing the report.
 * GameSites, StepsToRecover and FaultedRun turn a clean run's call counts and step records into
 * faulted runs. RunAll keeps up to `jobs` of them going at once, and Problems compares each
 * finished run with the clean one.
 */
#include "fault_campaign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "core/cards.h"
#include "image_symbols.h"

namespace solitario::testing {

namespace {

// The child's marker argument: IsChildCommandLine looks for it at argv[1] only, and ChildMain
// reads every other flag from argv[2] on.
constexpr const char* CHILD_FLAG = "--scenario";
// Milliseconds in a second: the longest RunAll waits for any child to exit before it looks at
// every running child again.
constexpr DWORD SECONDS = 1000;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring ReportPath()
{
    // The process id and this counter keep report names apart across runs of one parent and across
    // parents running at once, e.g. "solitario-fault-4120-3.txt" for the third run of process
    // 4120.
    static int runs = 0;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"solitario-fault-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++runs) + L".txt";
}

std::wstring ChildCommandLine(const ScenarioOptions& options, const std::wstring& report)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The flags must match what ChildMain parses; both paths are quoted so that spaces in them
    // stay one argument.
    std::wstring line = L"\"" + std::wstring(self) + L"\" " + Wide(CHILD_FLAG) + L" --report \"" + report + L"\"";
    // --fault takes exactly four values in this order: function name, site offset, k, and "on" or
    // "once".
    if (options.armed) {
        line += L" --fault " + Wide(faults::NameOf(options.fault.function)) + L" " +
                std::to_wstring(options.fault.site) + L" " + std::to_wstring(options.fault.k) +
                (options.fault.fromThenOn ? L" on" : L" once");
    }
    // A negative lastStep writes no flag, so the child keeps ScenarioOptions' own default.
    if (options.lastStep >= 0) line += L" --last-step " + std::to_wstring(options.lastStep);
    line += L" --slot " + std::to_wstring(options.slot);
    return line;
}

// A child as Start leaves it: `ok` is false when CreateProcessW failed, and `process` then holds
// no handles; `started` is the tick count at launch, used for the run's seconds and for RunAll's
// timeout.
struct Started {
    PROCESS_INFORMATION process{};
    std::wstring report;
    DWORD started = 0;
    bool ok = false;
};

Started Start(const ScenarioOptions& options)
{
    Started child;
    child.report = ReportPath();
    std::wstring line = ChildCommandLine(options, child.report);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The tick is taken before CreateProcessW, so the time allowed counts the launch as well.
    child.started = GetTickCount();
    child.ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &child.process) != FALSE;
    return child;
}

// Turns a Started into a ChildRun and closes its handles, so it must be called exactly once per
// launched child. A timed-out child is terminated and waited for first, so its exit code is final;
// a failed launch becomes Crashed without touching any handle.
ChildRun Finish(Started& child, bool timedOut)
{
    ChildRun run;
    if (!child.ok) {
        run.end = ChildRun::End::Crashed;
        return run;
    }
    if (timedOut) {
        TerminateProcess(child.process.hProcess, 1);
        WaitForSingleObject(child.process.hProcess, INFINITE);
    }
    GetExitCodeProcess(child.process.hProcess, &run.exitCode);
    // Unsigned subtraction gives the elapsed ticks even across a wrap of the counter; 1500 ticks
    // gives 1.5 seconds.
    run.seconds = (GetTickCount() - child.started) / 1000.0;
    CloseHandle(child.process.hThread);
    CloseHandle(child.process.hProcess);
    const bool read = ReadReport(child.report, run.report);
    // The report is deleted whether or not it could be read.
    DeleteFileW(child.report.c_str());
    // Hung takes precedence over a readable report; a report that cannot be read, e.g. from a
    // child that died before writing it, counts as Crashed.
    run.end = timedOut ? ChildRun::End::Hung : read ? ChildRun::End::Returned : ChildRun::End::Crashed;
    return run;
}

// The surface ids of the drawing sequences in a step's record: " 1007 1006#305" gives 1007, 1006.
std::vector<int> SurfacesDrawn(const std::string& drawing)
{
    std::vector<int> ids;
    // Tokens split on whitespace and atoi stops at the first non-digit, so "1006#305" reads as
    // 1006 and whatever follows '#' is dropped.
    std::istringstream tokens(drawing);
    std::string token;
    while (tokens >> token) ids.push_back(std::atoi(token.c_str()));
    return ids;
}

bool IsGameCode(const std::string& function)
{
    // rfind from position 0 is a prefix test: names in solitario:: count as game code, except
    // those in solitario::testing::.
    return function.rfind("solitario::", 0) == 0 && function.rfind("solitario::testing::", 0) != 0;
}

std::string Hex(DWORD value)
{
    char text[16];
    // The format pads to eight hex digits, e.g. 1 gives "0x00000001"; 16 chars hold "0x", the
    // digits and the terminator.
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
    return text;
}

}  // namespace

ChildRun RunChild(const ScenarioOptions& options, DWORD timeoutMs)
{
    Started child = Start(options);
    // Only a launched child is waited for; a failed launch goes straight to Finish, which reports
    // it as Crashed.
    const bool timedOut = child.ok && WaitForSingleObject(child.process.hProcess, timeoutMs) == WAIT_TIMEOUT;
    return Finish(child, timedOut);
}

bool IsChildCommandLine(int argc, char** argv) { return argc > 1 && std::strcmp(argv[1], CHILD_FLAG) == 0; }

// The child's entry: a flag whose values would run past argc is skipped, unknown flags are
// ignored, and a fault function name not in the list becomes Function::Count. The scenario's
// result becomes the process's exit code, which Problems checks beside the report's own result.
int ChildMain(int argc, char** argv)
{
    ScenarioOptions options;
    std::wstring report;
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--report" && i + 1 < argc) {
            report = Wide(argv[++i]);
        } else if (flag == "--fault" && i + 4 < argc) {
            options.armed = true;
            options.fault.function = faults::FunctionNamed(argv[++i]);
            options.fault.site = std::strtoull(argv[++i], nullptr, 10);
            options.fault.k = std::atoi(argv[++i]);
            options.fault.fromThenOn = std::strcmp(argv[++i], "on") == 0;
        } else if (flag == "--last-step" && i + 1 < argc) {
            options.lastStep = std::atoi(argv[++i]);
        } else if (flag == "--slot" && i + 1 < argc) {
            options.slot = std::atoi(argv[++i]);
        }
    }
    const ScenarioReport result = RunScenario(options);
    // Without --report nothing is written, and the parent's Finish would then count the run as
    // Crashed.
    if (!report.empty()) WriteReport(result, report);
    return result.result;
}

std::vector<faults::Site> GameSites(const ScenarioReport& clean)
{
    std::vector<faults::Site> sites;
    // clean.calls is a map ordered by function and then by offset, so the sites come out in that
    // order; the test keeps those whose offset FunctionAt places in the game's namespace.
    for (const auto& [site, calls] : clean.calls) {
        if (IsGameCode(FunctionAt(site.offset))) sites.push_back(site);
    }
    return sites;
}

int StepsToRecover(const ScenarioReport& clean, int step)
{
    // A negative step means the clean run never made that call, and then the whole script is
    // played.
    if (step < 0) return -1;
    // Every surface id from ID_FOUNDATION_BASTOS on waits to be drawn; e.g. a fault during step 3,
    // step 4 drawing some surfaces and step 5 the rest, empties the set at step 5 and returns 6.
    // If the clean run never redraws them all after `step`, -1 plays the whole script.
    std::set<int> waiting;
    for (int id = ID_FOUNDATION_BASTOS; id < ID_FOUNDATION_BASTOS + SURFACE_COUNT; ++id) waiting.insert(id);
    for (const StepRecord& record : clean.steps) {
        // The step of the fault itself and those before it do not count as a redraw after it.
        if (record.step <= step) continue;
        for (int id : SurfacesDrawn(record.drawing)) waiting.erase(id);
        // One click more, so that a fault that moved the drawing on by a click shows.
        if (waiting.empty()) return record.step + 1;
    }
    return -1;
}

ScenarioOptions FaultedRun(const ScenarioReport& clean, const faults::Site& site, int k, bool fromThenOn)
{
    ScenarioOptions options;
    options.armed = true;
    // The site's offset becomes the fault's site, so only calls from that exact return address are
    // counted toward k, never calls from elsewhere.
    options.fault = {site.function, site.offset, k, fromThenOn};
    options.lastStep = StepsToRecover(clean, clean.StepOfCall(site, k));
    return options;
}

// A polling loop: each pass launches runs until `jobs` are going, waits up to a second for any
// exit, then finishes every child that exited or is late. The slot in each given ScenarioOptions
// is replaced by the lowest slot no running child holds, e.g. with slots 0 and 2 busy the next run
// gets 1.
void RunAll(const std::vector<ScenarioOptions>& runs, int jobs, DWORD timeoutMs,
            const std::function<void(const ScenarioOptions&, const ChildRun&)>& done)
{
    struct Running {
        ScenarioOptions options;
        Started child;
    };
    std::vector<Running> running;
    std::size_t next = 0;
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < jobs) {
            ScenarioOptions options = runs[next++];
            std::set<int> taken;
            for (const Running& r : running) taken.insert(r.options.slot);
            options.slot = 0;
            while (taken.count(options.slot)) ++options.slot;
            running.push_back({options, Start(options)});
        }
        // Children whose launch failed have no handle to wait on; when none has, the wait is
        // skipped and they are finished at once below.
        std::vector<HANDLE> handles;
        for (const Running& r : running) {
            if (r.child.ok) handles.push_back(r.child.process.hProcess);
        }
        if (!handles.empty()) WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, SECONDS);
        for (std::size_t i = 0; i < running.size();) {
            Running& r = running[i];
            // A failed launch counts as exited, so Finish reports it as Crashed.
            const bool exited = !r.child.ok || WaitForSingleObject(r.child.process.hProcess, 0) == WAIT_OBJECT_0;
            // A child still running past timeoutMs since its launch is passed to Finish as timed
            // out, which terminates it and reports it as Hung.
            const bool late = GetTickCount() - r.child.started > timeoutMs;
            if (!exited && !late) {
                ++i;
                continue;
            }
            const ChildRun run = Finish(r.child, !exited);
            const ScenarioOptions options = r.options;
            // The entry is removed before `done` runs, and `i` is not advanced because the next
            // child has moved into position i.
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            done(options, run);
        }
    }
}

std::string SiteText(const faults::Site& site)
{
    return std::string(faults::NameOf(site.function)) + " at " + FunctionAt(site.offset);
}

std::vector<std::string> Problems(const ScenarioReport& clean, const ChildRun& run, const ScenarioOptions& options)
{
    std::vector<std::string> problems;
    const auto problem = [&](const std::string& text) { problems.push_back(text); };
    // A hung or crashed run yields that single problem, with no look at its report.
    if (run.end == ChildRun::End::Hung) return {"hang: still running after the time allowed"};
    if (run.end == ChildRun::End::Crashed) return {"crash: exit code " + Hex(run.exitCode)};
    const ScenarioReport& r = run.report;
    if (!r.returned) problem("ProgramMain did not return");
    if (r.result != 0 || run.exitCode != 0) problem("exit code " + Hex(run.exitCode) + ", ProgramMain " + std::to_string(r.result));
    // The fonts the game keeps are the only GDI objects allowed to remain: 5 left with 3 fonts
    // kept reads "2 besides the 3 fonts kept".
    if (r.gdiObjectsLeft != r.fontsKept) {
        problem("GDI objects left behind: " + std::to_string(r.gdiObjectsLeft - r.fontsKept) + " besides the " +
                std::to_string(r.fontsKept) + " fonts kept (by type: " + r.gdiLeftByType + ")");
    }
    if (r.windowsLeft != 0) problem("windows left behind: " + std::to_string(r.windowsLeft));

    // Function::Count stands for no fault, so neither special case below can match an unarmed run.
    const faults::Function function = options.armed ? options.fault.function : faults::Function::Count;
    // Both cases hold only when the fault actually fired, not merely when it was armed.
    const bool promptFailed = function == faults::Function::MessageBoxW && r.fired > 0;
    const bool noWindow = function == faults::Function::CreateDialogIndirectParamW && r.fired > 0;
    // Without a dialog no click may be played, so nothing is compared and no pixel is checked.
    if (noWindow) {
        if (!r.steps.empty()) problem("steps played without a window");
        return problems;
    }
    // With a clean run of 20 steps, lastStep 6 expects 7 steps and lastStep -1 expects all 20.
    const int budget = options.lastStep < 0 ? static_cast<int>(clean.steps.size()) - 1 : options.lastStep;
    const std::size_t expected = std::min(clean.steps.size(), static_cast<std::size_t>(budget) + 1);
    // The clicks must do what they did in the clean run, as long as they reach the game.
    std::size_t compared = 0;
    for (; compared < r.steps.size() && compared < clean.steps.size(); ++compared) {
        const StepRecord& mine = r.steps[compared];
        const StepRecord& theirs = clean.steps[compared];
        // An undelivered click ends the comparison; whether that is allowed is judged after the
        // loop.
        if (!mine.delivered) break;
        const bool last = compared + 1 == r.steps.size();
        const bool cut = last && promptFailed;  // the game ended at a prompt that could not be shown
        // When a failed prompt ended the game, its last click may have drawn only the start of the
        // clean run's drawing, so a prefix test stands in for equality there and its state is not
        // compared.
        const bool sameDrawing = cut ? theirs.drawing.rfind(mine.drawing, 0) == 0 : mine.drawing == theirs.drawing;
        if (!sameDrawing) {
            problem("click " + std::to_string(mine.step) + " drew \"" + mine.drawing + "\", the clean run \"" +
                    theirs.drawing + "\"");
            break;
        }
        if (!cut && mine.state != theirs.state) {
            problem("click " + std::to_string(mine.step) + " left " + mine.state + ", the clean run " + theirs.state);
            break;
        }
    }
    // The run diverged when comparison stopped at a click that did not reach the game.
    const bool diverged = compared < r.steps.size() && !r.steps[compared].delivered;
    // An undelivered click is accepted only when the report's faultStep is 0.
    if (diverged && r.faultStep != 0) problem("a click found no surface though none was missing at creation");
    // A short run is accepted when it diverged or when a failed prompt ended it, which is checked
    // on its own below.
    if (!diverged && r.steps.size() < expected && !promptFailed) {
        problem("the game ended after " + std::to_string(r.steps.size()) + " of " + std::to_string(expected) + " steps");
    }
    if (r.steps.size() > expected) problem("more steps than the clean run");
    if (promptFailed) {
        // As No: the game ends at the click whose prompt could not be shown.
        const int promptStep = clean.StepOfCall({function, options.fault.site}, options.fault.k);
        if (static_cast<int>(r.steps.size()) != promptStep + 1) {
            problem("a prompt that could not be shown at click " + std::to_string(promptStep) +
                    " did not end the game there");
        }
    }

    // Pixels: once a single failed call is behind, a surface drawn again shows what it shows in
    // the clean run, in its picture and on the screen; before it is, it may show what it showed.
    if (options.armed && options.fault.fromThenOn) return problems;
    // With no call failed, `after` is -1 and every step is checked from the first; otherwise steps
    // up to the fault's step are skipped.
    const int after = r.fired > 0 ? r.faultStep : -1;
    std::set<int> redrawn;
    for (std::size_t t = 0; t < r.steps.size() && t < clean.steps.size(); ++t) {
        const StepRecord& mine = r.steps[t];
        const StepRecord& theirs = clean.steps[t];
        if (!mine.delivered) break;
        if (mine.step <= after) continue;
        // `redrawn` grows across steps, so a surface drawn once after the fault is checked at
        // every later step.
        for (int id : SurfacesDrawn(mine.drawing)) redrawn.insert(id);
        if (!mine.greenBackground && theirs.greenBackground) {
            problem("click " + std::to_string(mine.step) + ": the window's background is not green");
        }
        for (int i = 0; i < SURFACE_COUNT; ++i) {
            const int id = ID_FOUNDATION_BASTOS + i;
            if (mine.backing[i] == 0) {
                // A missing surface is excused when the clean run had none there either, or when
                // the fault struck at step 0.
                if (theirs.backing[i] != 0 && after != 0) {
                    problem("click " + std::to_string(mine.step) + ": surface " + std::to_string(id) + " is missing");
                }
                continue;
            }
            // Until a surface is drawn again after the fault, its old picture is allowed.
            if (after >= 0 && redrawn.count(id) == 0) continue;
            // The backing picture is compared first and what is shown only when that matches, so
            // each surface gives at most one problem per click.
            if (mine.backing[i] != theirs.backing[i]) {
                problem("click " + std::to_string(mine.step) + ": surface " + std::to_string(id) +
                        " holds another picture than in the clean run");
            } else if (mine.shown[i] != theirs.shown[i]) {
                problem("click " + std::to_string(mine.step) + ": surface " + std::to_string(id) +
                        " shows another picture than in the clean run");
            }
        }
        // Checking stops at the first click with any problem.
        if (!problems.empty()) break;
    }
    return problems;
}

}  // namespace solitario::testing
