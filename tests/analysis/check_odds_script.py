"""Checks that analysis/odds.sh replaces its committed results only with whole ones.

    check_odds_script.py SOURCE_DIR

Runs odds.sh in a copy of the source tree, each time with a stand-in for the replay tool
(--replay) that fails or succeeds in one way of a table: the replay's usage where results were
expected, output that stops early, a census stopped half-way, and whole output. Whatever fails,
docs/ must come out byte for byte as it was, with nothing left beside it; whole output must
replace the results and the chart. Never runs the whole-day census. Prints every problem and
exits 1 if there is any.
"""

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

RESULTS = ["docs/odds.txt", "docs/odds_perfect.txt", "docs/odds.svg"]
RUN_TIMEOUT_S = 60
HOURS = 24


def odds_output(deals, last_hour=HOURS - 1):
    """What `replay --odds` prints, in small: the key lines and an hour line per hour."""
    lines = [f"deals {deals}", "always_wins 5", "always_win_percent 5.0000", "perfect_sample 10",
             "perfect_wins 6", "perfect_win_percent 60.0000", "perfect_low_percent 30.0000",
             "perfect_high_percent 80.0000"]
    lines += [f"hour {h} deals 1 always_wins 0 always_win_percent 5.0000 sampled 1 perfect_wins 1 "
              f"perfect_win_percent 60.0000 perfect_low_percent 30.0000 perfect_high_percent 80.0000"
              for h in range(last_hour + 1)]
    lines += ["always_passes 1 5", "perfect_passes 1 6"]
    return "\n".join(lines) + "\n"


def perfect_output(deals, last_hour=HOURS - 1):
    """What `replay --odds --perfect-all` prints, in small."""
    lines = [f"deals {deals}", "perfect_wins 6", "perfect_win_percent 60.0000"]
    lines += [f"hour {h} deals 1 perfect_wins 1 perfect_win_percent 60.0000"
              for h in range(last_hour + 1)]
    return "\n".join(lines) + "\n"


USAGE = "usage:\n  replay --odds [--sample N]\n"
WHOLE_ODDS, WHOLE_PERFECT = odds_output(24), perfect_output(24)

# (what the stand-in does, its --odds output and exit code, its --perfect-all output and exit
# code, whether the results are replaced)
CASES = [
    ("prints its usage and refuses", (USAGE, 2), (USAGE, 2), False),
    ("prints its usage and exits 0", (USAGE, 0), (WHOLE_PERFECT, 0), False),
    ("stops before the last hour", (odds_output(24, last_hour=11), 0), (WHOLE_PERFECT, 0), False),
    ("is stopped in the census", (WHOLE_ODDS, 0), (perfect_output(24, last_hour=5), 143), False),
    ("prints nothing in the census", (WHOLE_ODDS, 0), ("", 0), False),
    ("prints whole results", (WHOLE_ODDS, 0), (WHOLE_PERFECT, 0), True),
]


def stand_in(folder, odds, perfect):
    """A replay tool that prints `odds` or, given --perfect-all, `perfect`, and exits as told."""
    for name, (text, _) in (("odds", odds), ("perfect", perfect)):
        with open(os.path.join(folder, f"{name}.out"), "w") as f:
            f.write(text)
    path = os.path.join(folder, "replay")
    with open(path, "w") as f:
        f.write(f"""#!/bin/sh
case " $* " in
  *" --perfect-all "*) cat "{folder}/perfect.out"; exit {perfect[1]} ;;
  *) cat "{folder}/odds.out"; exit {odds[1]} ;;
esac
""")
    os.chmod(path, stat.S_IRWXU)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_case(check, source, work, case):
    what, odds, perfect, replaced = case
    tree = os.path.join(work, "tree")
    shutil.rmtree(tree, ignore_errors=True)
    shutil.copytree(source, tree, ignore=shutil.ignore_patterns("build", ".git", "dist",
                                                                "__pycache__"))
    before = {name: read(os.path.join(tree, name)) for name in RESULTS}
    replay = stand_in(work, odds, perfect)
    try:
        done = subprocess.run(["bash", os.path.join(tree, "analysis", "odds.sh"), "--replay", replay],
                              capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        check.expect(False, f"a replay that {what}: odds.sh still runs after {RUN_TIMEOUT_S} s")
        return
    after = {name: read(os.path.join(tree, name)) for name in RESULTS}
    left = sorted(set(os.listdir(os.path.join(tree, "docs"))) - {os.path.basename(n) for n in
                                                                  os.listdir(os.path.join(source, "docs"))})
    check.expect(not left, f"a replay that {what}: left beside the results: {left}")
    if replaced:
        check.equal(done.returncode, 0, f"a replay that {what}: odds.sh's exit code")
        check.expect(after["docs/odds.txt"].decode() == odds[0]
                     and after["docs/odds_perfect.txt"].decode() == perfect[0],
                     f"a replay that {what}: the results are not its output")
        check.expect(after["docs/odds.svg"] != before["docs/odds.svg"]
                     and after["docs/odds.svg"].startswith(b"<svg"),
                     f"a replay that {what}: the chart was not drawn again")
    else:
        check.expect(done.returncode != 0,
                     f"a replay that {what}: odds.sh exits 0, as if it had results")
        changed = [name for name in RESULTS if after[name] != before[name]]
        check.expect(not changed, f"a replay that {what}: odds.sh changed {changed} "
                                  f"(exit code {done.returncode})")


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("source", metavar="SOURCE_DIR", type=arguments.existing_folder)
    source = parser.parse_args().source
    check = Checker()
    with tempfile.TemporaryDirectory() as work:
        for case in CASES:
            check_case(check, source, work, case)
    for problem in check.problems:
        print(problem)
    print(f"{len(CASES)} kinds of replay runs, {len(check.problems)} problem(s)")
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
