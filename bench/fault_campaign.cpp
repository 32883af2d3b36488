// The fault campaign as a program: the scripted game of the fault tests run clean, then once for
// each fault, every run a process of this executable judged against the clean one; a line for
// each faulted run with problems and the figures at the end. Exits 0 when no run has any.
// bench/fault_campaign.sh runs it on a display of its own.
//
//   fault_campaign [--jobs N (2)] [--every-k] [--function NAME]
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "command_line.h"
#include "fault_campaign.h"

namespace {

constexpr DWORD SECONDS = 1000;

}  // namespace

int main(int argc, char** argv)
{
    using namespace solitario::testing;
    if (IsChildCommandLine(argc, argv)) return ChildMain(argc, argv);
    // Sites called this often or less are failed at every call; busier ones at the first call
    // in each context, unless every call is asked for.
    constexpr int EVERY_CALL_UP_TO = 30;
    constexpr char PROGRAM[] = "fault_campaign";
    // Each job's game takes a band of the screen; sixteen bands fit a display X servers allow.
    constexpr unsigned long long MAX_JOBS = 16;
    bool everyK = false;
    int jobs = 2;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help") {
            std::printf("usage: fault_campaign [--jobs N (2)] [--every-k] [--function NAME]\n"
                        "The fault campaign (bench/fault_campaign.sh runs it with a display of its own).\n");
            return 0;
        }
        if (flag == "--every-k") {
            everyK = true;
            continue;
        }
        if (flag != "--jobs" && flag != "--function") return Refuse(PROGRAM, "unknown argument " + flag);
        if (i + 1 >= argc) return Refuse(PROGRAM, flag + " needs a value");
        const std::string value = argv[++i];
        unsigned long long number = 0;
        if (flag == "--jobs") {
            if (!ParseNumber(value.c_str(), 1, MAX_JOBS, number)) {
                return Refuse(PROGRAM, "--jobs wants a whole number from 1 to " + std::to_string(MAX_JOBS) +
                                           ", not '" + value + "'");
            }
            jobs = static_cast<int>(number);
        } else {
            if (faults::FunctionNamed(value) == faults::Function::Count) {
                return Refuse(PROGRAM, "--function wants a function the switch can fail, not '" + value + "'");
            }
            only = value;
        }
    }
    const DWORD cleanStart = GetTickCount();
    const ChildRun clean = RunChild({}, 300 * SECONDS);
    const std::vector<std::string> cleanProblems = Problems(clean.report, clean, {});
    if (clean.end != ChildRun::End::Returned || !cleanProblems.empty()) {
        std::printf("the clean run failed: %s\n", cleanProblems.empty() ? "no report" : cleanProblems[0].c_str());
        return 1;
    }
    const DWORD timeout = 10 * (GetTickCount() - cleanStart) + 30 * SECONDS;
    const std::vector<faults::Site> sites = GameSites(clean.report);
    std::map<std::string, std::pair<int, int>> byFunction;  // sites, calls
    long totalCalls = 0;
    for (const faults::Site& site : sites) {
        auto& entry = byFunction[faults::NameOf(site.function)];
        ++entry.first;
        entry.second += clean.report.calls.at(site);
        totalCalls += clean.report.calls.at(site);
    }
    std::printf("clean run: %zu clicks, prompts:", clean.report.steps.size() - 1);
    for (const std::string& p : clean.report.prompts) std::printf(" %s;", p.c_str());
    std::printf(" %.1f s\n", clean.seconds);
    std::printf("the game's calls: %zu functions, %zu call sites, %ld calls\n", byFunction.size(), sites.size(),
                totalCalls);
    for (const auto& [name, figures] : byFunction) {
        std::printf("  %-28s %3d sites %7d calls\n", name.c_str(), figures.first, figures.second);
    }

    std::vector<ScenarioOptions> runs;
    for (const faults::Site& site : sites) {
        if (!only.empty() && only != faults::NameOf(site.function)) continue;
        const int calls = clean.report.calls.at(site);
        std::set<int> ks;
        if (everyK || calls <= EVERY_CALL_UP_TO) {
            for (int k = 1; k <= calls; ++k) ks.insert(k);
        } else {
            for (const auto& [context, k] : clean.report.contexts.at(site)) ks.insert(k);
        }
        for (int k : ks) {
            for (bool fromThenOn : {false, true}) runs.push_back(FaultedRun(clean.report, site, k, fromThenOn));
        }
    }
    if (runs.empty()) {
        // A campaign that fails nothing finds nothing: that is no clean result.
        std::printf("the game's code has no call site of %s: nothing to fail\n", only.c_str());
        return 1;
    }
    std::printf("faulted runs: %zu (%s), %d at a time\n", runs.size(),
                everyK ? "every call of every site, once and from then on"
                       : "every call of sites called up to 30 times, the first call in each context of the others; "
                         "once and from then on",
                jobs);
    std::fflush(stdout);

    std::map<std::string, int> distinct;  // the first problem of a run, without its click, and its runs
    int faulty = 0, crashes = 0, hangs = 0;
    std::size_t done = 0;
    const DWORD campaignStart = GetTickCount();
    RunAll(runs, jobs, timeout, [&](const ScenarioOptions& options, const ChildRun& run) {
        const std::vector<std::string> problems = Problems(clean.report, run, options);
        ++done;
        if (!problems.empty()) {
            ++faulty;
            crashes += run.end == ChildRun::End::Crashed;
            hangs += run.end == ChildRun::End::Hung;
            std::printf("FAULT %s, call %d%s:", SiteText({options.fault.function, options.fault.site}).c_str(),
                        options.fault.k, options.fault.fromThenOn ? " and every later one" : " once");
            for (const std::string& p : problems) std::printf(" %s;", p.c_str());
            std::printf("\n");
            // The kind of problem, without its click and its numbers.
            std::string kind;
            for (char c : problems[0]) {
                if (!std::isdigit(static_cast<unsigned char>(c))) {
                    kind += c;
                } else if (kind.empty() || kind.back() != 'N') {
                    kind += 'N';
                }
            }
            ++distinct[SiteText({options.fault.function, options.fault.site}) + ": " + kind];
        }
        if (done % 100 == 0) {
            std::printf("  %zu of %zu runs, %.0f s\n", done, runs.size(), (GetTickCount() - campaignStart) / 1000.0);
        }
        std::fflush(stdout);
    });
    std::printf("functions %zu, call sites %zu, runs %zu, runs with a fault found %d (crashes %d, hangs %d), "
                "%.0f s\n",
                byFunction.size(), sites.size(), runs.size(), faulty, crashes, hangs,
                (GetTickCount() - campaignStart) / 1000.0);
    for (const auto& [kind, count] : distinct) std::printf("  %4d runs: %s\n", count, kind.c_str());
    return faulty == 0 ? 0 : 1;
}
