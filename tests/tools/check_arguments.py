"""Feeds every script and program of the project a table of malformed command lines and --help.

    check_arguments.py scripts SOURCE_DIR
    check_arguments.py programs game=GAME_EXE NAME=EXE ...

A malformed command line must end the run with exit code 2 and one line on stderr that names
what is wrong; --help must print a usage on stdout and exit 0. Both before anything is set up:
the scripts run in a copy of the source tree, with commands that would build, install, start an
X server or Wine first on the PATH as tripwires, and the copy must come out unchanged (a result
file replaced by garbage is a change). The programs, Windows executables, run under wine; they
must answer before they start a game or a window. Prints every case that fails and exits 1 if
there is any.
"""

import hashlib
import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checker import Checker  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

MALFORMED = 2
CASE_TIMEOUT_S = 30
# Commands that set something up. A script that runs one of them before refusing its command line
# did its work, or part of it, on a command line it should have refused.
TRIPWIRES = ["cmake", "make", "apt-get", "sudo", "dpkg", "dpkg-query", "Xvfb", "wine", "wine64",
             "wineserver", "wineboot", "xdotool", "git", "python3"]
# An X display that no X server of the machine has.
NO_DISPLAY = ":31999"
FILE = "LICENSE"  # a file of the source tree, where a file is wanted but its contents are not

# (script, arguments, what the one line must say)
SCRIPTS = [
    ("analysis/odds.sh", ["--threads", "0"], "'0'"),
    ("analysis/odds.sh", ["--sample", "abc"], "'abc'"),
    ("analysis/odds.sh", ["--sample"], "needs a value"),
    ("analysis/odds.sh", ["--replay", "no-such-tool"], "no-such-tool"),
    ("analysis/odds.sh", ["--time", "12:00:00.000"], "--time"),
    ("analysis/odds_chart.py", [], "required"),
    ("analysis/odds_chart.py", ["no-such-odds.txt", "out.svg"], "no-such-odds.txt"),
    ("analysis/odds_chart.py", [FILE, "out.svg", FILE, "more"], "more"),
    ("bench/bench_window.sh", ["abc"], "'abc'"),
    ("bench/bench_window.sh", ["-5"], "'-5'"),
    ("bench/bench_window.sh", ["5", "0"], "'0'"),
    ("bench/bench_window.sh", ["1", "2", "3"], "'3'"),
    ("bench/bench_window.sh", ["--display", "5"], "'5'"),
    ("bench/bench_window.sh", ["--display", NO_DISPLAY], NO_DISPLAY),
    ("bench/click_latency.py", [], "required"),
    ("bench/click_latency.py", ["--games", "0", FILE], "'0'"),
    ("bench/click_latency.py", ["--clicks", "21", FILE], "21"),
    ("bench/count_requests.sh", ["x"], "'x'"),
    ("bench/count_requests.sh", ["--display"], "needs a value"),
    ("bench/fault_campaign.sh", ["--jobs", "0"], "'0'"),
    ("bench/fault_campaign.sh", ["--jobs", "17"], "17"),
    ("bench/fault_campaign.sh", ["--function", "1;x"], "'1;x'"),
    ("bench/fault_campaign.sh", ["--every"], "--every"),
    ("bench/hostile_messages.sh", ["abc", "1"], "'abc'"),
    ("bench/hostile_messages.sh", ["-5", "1"], "'-5'"),
    ("bench/hostile_messages.sh", ["3000", "x"], "'x'"),
    ("bench/hostile_messages.sh", ["3000", "0"], "'0'"),
    ("bench/hostile_messages.sh", ["1", "2", "3"], "'3'"),
    ("bench/pista_speed.sh", ["--deals", "0"], "'0'"),
    ("bench/pista_speed.sh", ["--clicks", "x"], "'x'"),
    ("bench/pista_speed.sh", ["--idle-seconds", "-5"], "'-5'"),
    ("bench/pista_speed.sh", ["--seed", "1.5"], "'1.5'"),
    ("bench/pista_speed.sh", ["--deals"], "needs a value"),
    ("bench/pista_speed.sh", ["--display", "5"], "'5'"),
    ("bench/pista_speed.sh", ["--display", NO_DISPLAY], NO_DISPLAY),
    ("bench/pista_speed.sh", ["extra"], "extra"),
    ("bench/pista_seen_lag.sh", ["--games", "0"], "'0'"),
    ("bench/pista_seen_lag.sh", ["--games"], "needs a value"),
    ("bench/pista_seen_lag.sh", ["extra"], "extra"),
    ("bench/pista_seen_lag.py", [FILE, FILE, "--launcher", FILE, "--replay", FILE, "--games", "x"], "'x'"),
    ("bench/pista_speed.py", [FILE, FILE, "--launcher", FILE], "--replay"),
    ("bench/pista_speed.py", [FILE, "no-such-pista.exe", "--launcher", FILE, "--replay", FILE],
     "no-such-pista.exe"),
    ("bench/pista_speed.py", [FILE, FILE, "--launcher", FILE, "--replay", FILE, "--clicks", "0"],
     "'0'"),
    ("bench/pista_speed.py", [FILE, FILE, "--launcher", FILE, "--replay", FILE, "--idle-seconds",
                              "inf"], "'inf'"),
    ("bench/pista_midgame_memory.sh", ["--later", "12:61:00.000"], "'12:61:00.000'"),
    ("bench/pista_midgame_memory.sh", ["--later"], "needs a value"),
    ("bench/pista_midgame_memory.sh", ["--display", NO_DISPLAY], NO_DISPLAY),
    ("bench/pista_midgame_memory.sh", ["extra"], "extra"),
    ("bench/pista_midgame_memory.py", [FILE, FILE, "--launcher", FILE], "--replay"),
    ("bench/pista_midgame_memory.py", [FILE, FILE, "--launcher", FILE, "--replay", FILE, "--later",
                                       "noon"], "'noon'"),
    ("tests/bench/check_pista_speed.py", ["no-such-replay"], "no-such-replay"),
    ("bench/soak.sh", ["--minutes", "-1"], "'-1'"),
    ("bench/soak.sh", ["--minutes", "abc"], "'abc'"),
    ("bench/soak.sh", ["--sample-every", "0"], "'0'"),
    ("bench/soak.sh", ["--seed", "x"], "'x'"),
    ("bench/soak.sh", ["--minutes"], "needs a value"),
    ("bench/soak.sh", ["extra"], "extra"),
    ("bench/soak.py", [FILE, "--census", FILE, "--minutes", "0"], "'0'"),
    ("bench/soak.py", [FILE, "--census", FILE, "--minutes", "nan"], "'nan'"),
    ("bench/soak.py", ["no-such-game.exe", "--census", FILE], "no-such-game.exe"),
    ("tools/play.sh", ["x"], "'x'"),
    ("tools/play.sh", ["--bogus"], "--bogus"),
    ("tools/play.sh", ["--solo", "x"], "one argument"),
    ("tools/play.sh", ["x", "--solo"], "one argument"),
    ("tools/release.sh", ["--bogus"], "--bogus"),
    ("tools/release.sh", ["--verify", "x"], "one argument"),
    ("tools/release_zip.py", ["a.zip"], "required"),
    ("tools/release_zip.py", ["a.zip", "no-such.exe", FILE, FILE, FILE], "no-such.exe"),
    ("tools/setup.sh", ["x"], "'x'"),
    ("tools/test.sh", ["x"], "'x'"),
    ("tools/wine-run.sh", [], "program"),
    ("tests/analysis/check_odds_script.py", ["no-such-folder"], "no-such-folder"),
    ("tests/analysis/decider_arguments_test.sh", ["x"], "decider_check"),
    ("tests/bench/check_soak.py", ["x"], "x"),
    ("tests/blackbox/play_test.py",
     [FILE, "--launcher", FILE, "--cards", "docs", "--replay", FILE, "--window-manager", "twm"],
     "twm"),
    ("tests/blackbox/play_test.py",
     [FILE, "--launcher", FILE, "--cards", "docs", "--replay", FILE, "--window-manager", "openbox"],
     "--prefix"),
    ("tests/core/deal_reference.py", ["x"], "x"),
    ("tests/pista/app/pista_advice_test.py",
     [FILE, FILE, "--launcher", FILE, "--replay", FILE, "--window-manager", "twm"], "twm"),
    ("tests/pista/app/pista_advice_test.py",
     [FILE, FILE, "--launcher", FILE, "--replay", FILE, "--window-manager", "openbox"], "--prefix"),
    ("tests/pista/app/check_vector_moves.py", [FILE], "EXE"),
    ("tests/pista/app/check_vector_moves.py", [FILE, "no-such.exe"], "no-such.exe"),
    ("tests/resources/check_resource_table.py", ["no-such.exe"], "no-such.exe"),
    ("tests/tools/check_arguments.py", ["nothing"], "nothing"),
    ("tests/tools/check_release.py", [FILE], "required"),
    ("tests/ui/check_image_layout.py", ["no-such.exe"], "no-such.exe"),
    ("tests/ui/check_imports.py", [], "required"),
]

# (program, arguments, what the one line must say); "GAME" stands for the game's executable.
PROGRAMS = [
    ("hostile_messages", [], "executable"),
    ("hostile_messages", ["no-such-game.exe"], "no-such-game.exe"),
    ("hostile_messages", ["GAME", "--messages", "abc"], "'abc'"),
    ("hostile_messages", ["GAME", "--messages", "-5"], "'-5'"),
    ("hostile_messages", ["GAME", "--messages", "0"], "'0'"),
    ("hostile_messages", ["GAME", "--messages"], "needs a value"),
    ("hostile_messages", ["GAME", "--seed", "1x"], "'1x'"),
    ("hostile_messages", ["GAME", "--messages", "10", "extra"], "extra"),
    ("process_census", ["x"], "'x'"),
    ("process_census", ["--x-window", "0x12"], "'0x12'"),
    ("process_census", ["--x-window"], "needs a value"),
    ("process_census", ["12", "13"], "too many"),
    ("click_bench", ["0"], "'0'"),
    ("click_bench", ["abc"], "'abc'"),
    ("click_bench", ["5", "6"], "one argument"),
    ("clock_launcher", ["2026-12-12", "25:00:00.000", "GAME"], "25:00:00.000"),
    ("clock_launcher", ["2026-02-30", "12:00:00.000", "GAME"], "2026-02-30"),
    ("clock_launcher", ["2026-12-12", "12:00:00.000", "no-such-game.exe"], "no-such-game.exe"),
    ("clock_launcher", ["2026-12-12", "12:00:00.000"], "date, a time and a program"),
    ("clock_launcher", ["2026-12-12", "12:00:00.000", "GAME", "--report", 'a"b'], "quote"),
    ("fault_campaign", ["--jobs", "0"], "'0'"),
    ("fault_campaign", ["--function", "NoSuchCall"], "'NoSuchCall'"),
    ("fault_campaign", ["--every"], "--every"),
    ("crash_ends_at_once", ["--crush"], "--crush"),
    ("pista", ["--bogus"], "argumento desconocido: --bogus"),
    ("pista", ["--once", "-x"], "argumento desconocido: -x"),
    ("pista", ["--report"], "--report necesita un archivo"),
    ("pista", ["--report", "Z:\\no-such-folder\\report.txt"], "no existe la carpeta"),
    ("pista", ["--once", "--report", "report.txt"], "--once y --report no van juntos"),
    ("pista", ["--record", "--once"], "--record va solo"),
    ("pista", ["--signal", "--record"], "--record va solo"),
    ("pista", ["--record", "--report", "report.txt"], "--record va solo"),
    ("pista", ["--record", "x"], "argumento desconocido: x"),
]


def run(command, cwd, environment):
    try:
        done = subprocess.run(command, cwd=cwd, env=environment, capture_output=True, text=True,
                              timeout=CASE_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return None
    return done


def check_refusal(check, what, done, fragment):
    if not check.expect(done is not None, f"{what}: still running after {CASE_TIMEOUT_S} s"):
        return
    lines = done.stderr.splitlines()
    check.expect(done.returncode == MALFORMED and len(lines) == 1 and fragment in lines[0]
                 and not done.stdout,
                 f"{what}: exit code {done.returncode} (expected {MALFORMED}), stdout "
                 f"{done.stdout[:80]!r}, stderr {done.stderr[:300]!r} (expected one line with "
                 f"{fragment!r})")


def check_help(check, what, done):
    if not check.expect(done is not None, f"{what}: still running after {CASE_TIMEOUT_S} s"):
        return
    # Pista speaks Spanish to its players: "uso".
    usage = "usage" in done.stdout.lower() or done.stdout.startswith("uso:")
    check.expect(done.returncode == 0 and usage and not done.stderr,
                 f"{what}: exit code {done.returncode} (expected 0), stdout {done.stdout[:80]!r}, "
                 f"stderr {done.stderr[:200]!r} (expected a usage on stdout)")


def tripwires(folder, log):
    for name in TRIPWIRES:
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(f'#!/bin/sh\necho "{name} $*" >>"{log}"\nexit 1\n')
        os.chmod(path, stat.S_IRWXU)


def digest(tree):
    """Every file of the tree and its contents' hash."""
    files = {}
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, tree)] = hashlib.sha256(f.read()).hexdigest()
    return files


def check_scripts(check, source):
    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        shutil.copytree(source, tree, ignore=shutil.ignore_patterns("build", ".git", "dist",
                                                                    "__pycache__"))
        wires = os.path.join(work, "tripwires")
        os.mkdir(wires)
        log = os.path.join(work, "tripped")
        tripwires(wires, log)
        environment = dict(os.environ, PATH=wires + os.pathsep + os.environ["PATH"],
                           PYTHONDONTWRITEBYTECODE="1")
        environment.pop("DISPLAY", None)
        before = digest(tree)

        def command(script, args):
            runner = [sys.executable, "-B"] if script.endswith(".py") else ["bash"]
            return runner + [os.path.join(tree, script), *args]

        def nothing_set_up(what):
            tripped = open(log).read().strip() if os.path.exists(log) else ""
            check.expect(not tripped, f"{what}: set things up before refusing: {tripped!r}")
            if os.path.exists(log):
                os.remove(log)
            after = digest(tree)
            changed = sorted(name for name in set(before) | set(after)
                             if before.get(name) != after.get(name))
            check.expect(not changed, f"{what}: changed files of the tree: {changed}")
            return not changed

        for script, args, fragment in SCRIPTS:
            what = " ".join([script, *args])
            check_refusal(check, what, run(command(script, args), tree, environment), fragment)
            if not nothing_set_up(what):
                before = digest(tree)
        for script in sorted({script for script, _, _ in SCRIPTS}):
            what = f"{script} --help"
            check_help(check, what, run(command(script, ["--help"]), tree, environment))
            nothing_set_up(what)
        return len(SCRIPTS) + len({script for script, _, _ in SCRIPTS})


class WineKept:
    """Keeps a Windows process waiting while the cases run. Without one, every case's program is
    the prefix's only one: Wine ends its own services after it and starts them again for the next
    case, which takes seconds each time on a busy machine instead of a few hundred milliseconds."""

    END_TIMEOUT_S = 20
    START_TIMEOUT_S = 120  # a prefix's first start on a busy machine

    def __init__(self, environment):
        self.process = subprocess.Popen(["wine", "cmd", "/c", "pause"], env=environment,
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        # Once a second program has run, the prefix's services are up: the cases' time is theirs.
        try:
            subprocess.run(["wine", "cmd", "/c", "exit"], env=environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=self.START_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        try:
            self.process.communicate(b"\r\n", timeout=self.END_TIMEOUT_S)  # the key pause waits for
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def check_programs(check, programs):
    environment = dict(os.environ, WINEDEBUG="-all")
    with WineKept(environment):
        return check_program_cases(check, programs, environment)


def check_program_cases(check, programs, environment):
    game = programs.pop("game")
    missing = sorted({name for name, _, _ in PROGRAMS} - set(programs))
    check.expect(not missing, f"no executable given for {missing}")
    for name, args, fragment in PROGRAMS:
        if name not in programs:
            continue
        args = [game if a == "GAME" else a for a in args]
        what = " ".join([name, *args])
        check_refusal(check, what, run(["wine", programs[name], *args], None, environment), fragment)
    helps = [(name, path, "--help") for name, path in sorted(programs.items())]
    if "pista" in programs:
        helps += [("pista", programs["pista"], word) for word in ("-h", "/?")]
    for name, path, word in helps:
        check_help(check, f"{name} {word}", run(["wine", path, word], None, environment))
    return len(PROGRAMS) + len(helps)


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("kind", choices=["scripts", "programs"])
    parser.add_argument("given", nargs="+", metavar="SOURCE_DIR | NAME=EXE")
    args = parser.parse_args()
    check = Checker()
    if args.kind == "scripts":
        if len(args.given) != 1 or not os.path.isdir(args.given[0]):
            parser.error(f"scripts wants the source folder, not {' '.join(args.given)!r}")
        cases = check_scripts(check, args.given[0])
    else:
        programs = dict(item.partition("=")[::2] for item in args.given)
        if ("game" not in programs or not all(programs.values())
                or not all(map(os.path.isfile, programs.values()))):
            parser.error(f"programs wants game=EXE and NAME=EXE for executables that exist, not "
                         f"{args.given}")
        cases = check_programs(check, programs)
    for problem in check.problems:
        print(problem)
    print(f"{cases} command lines of the {args.kind}, {len(check.problems)} problem(s)")
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
