"""Checks what Pista's speed benchmark decides before it clicks and after it measured: which
clicks change the table (from the native replay tool's view calls), the deals and clicks it plays,
and its figures, where a click after which Pista's window never changed is slower than any.

    check_pista_speed.py REPLAY

Prints every case that fails and exits 1 if there is any.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from checker import Checker  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import arguments  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import pista_speed  # noqa: E402

NOON = "12:00:00.000"
# The noon deal's stock shows the 5 of a suit (105) on the waste first, then a 2 (402), and the
# foundations start with the aces: a click on the waste then plays nothing. A shortest win never holds a click that does
# nothing, so every click of it changes the table.
MS = 0.001

# (what, values in seconds or None for never, the printed figures)
FIGURES = [
    ("1 to 100 ms", [n * MS for n in range(1, 101)],
     "median 50.5 ms, p99 99.0 ms, largest 100.0 ms"),
    ("99 clicks and one miss: the miss is beyond the 99th percentile",
     [n * MS for n in range(1, 100)] + [None],
     "median 50.5 ms, p99 99.0 ms, largest never"),
    ("98 clicks and two misses: the 99th percentile is a miss",
     [n * MS for n in range(1, 99)] + [None, None],
     "median 50.5 ms, p99 never, largest never"),
    ("one click", [0.0421], "median 42.1 ms, p99 42.1 ms, largest 42.1 ms"),
    ("a window that changed before the release", [-0.010, 0.020, 0.030],
     "median 20.0 ms, p99 30.0 ms, largest 30.0 ms"),
]


def check_outcomes(check, replay):
    solved = dict(line.split(" ", 1) for line in pista_speed.subprocess.run(
        [replay, "--time", NOON, "--solve"], capture_output=True, text=True,
        check=True).stdout.splitlines())
    win = solved["clicks"]
    cases = [
        ("a click on the empty waste", "W", [False]),
        ("the stock, then the waste under a 5", "SW", [True, False]),
        ("the stock twice, the waste twice", "SSWW", [True, True, False, False]),
        ("the shortest win", win, [True] * len(win)),
    ]
    for what, clicks, expected in cases:
        check.equal(pista_speed.click_outcomes(replay, NOON, clicks), expected, what)
    return win


def check_clicks_that_do_nothing(check, replay, win):
    """Wherever one is tried, a click that does nothing goes in only where the rules say so."""
    count = 60
    clicks = pista_speed.with_clicks_that_do_nothing(replay, NOON, win, count, every=1)
    changes = pista_speed.click_outcomes(replay, NOON, clicks)
    check.equal(len(clicks), count, "clicks with one that does nothing tried before every click")
    kept = "".join(c for c, change in zip(clicks, changes) if change)
    check.equal(kept, win[:len(kept)], "those clicks that change the table, against the shortest win")
    check.expect(len(kept) < count and all(c == "W" for c, change in zip(clicks, changes) if not change),
                 f"clicks that do nothing among {clicks}: only clicks on the waste, and some")


def check_deals(check, replay):
    count, clicks = 3, 40
    played = pista_speed.deals(replay, count, clicks)
    check.equal(len(played), count, "deals found")
    check.equal(len({when for when, _, _ in played}), count, "times of the deals, all different")
    decks = set()
    for when, script, changes in played:
        out = pista_speed.subprocess.run([replay, "--time", when, "--solve"], capture_output=True,
                                         text=True, check=True).stdout.splitlines()
        solved = dict(line.split(" ", 1) for line in out)
        decks.add(solved["deal"])
        check.equal(solved["winnable"], "1", f"the deal at {when} is winnable")
        check.equal(len(script), clicks, f"the deal at {when}: clicks played")
        check.equal(changes, pista_speed.click_outcomes(replay, when, script),
                    f"the deal at {when}: what the rules draw for each click")
        nothing = [n for n, change in enumerate(changes) if not change]
        check.expect(len(nothing) >= clicks // (2 * pista_speed.NOTHING_EVERY),
                     f"the deal at {when}: only {len(nothing)} clicks that change nothing")
        check.expect(all(script[n] == "W" for n in nothing),
                     f"the deal at {when}: a stock click that changes nothing")
        kept = "".join(c for n, c in enumerate(script) if n not in nothing)
        check.equal(kept, solved["clicks"][:len(kept)],
                    f"the deal at {when}: its clicks that change the table, against its shortest win")
    check.equal(len(decks), count, "decks dealt, all different")


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("replay", type=arguments.existing_file)
    replay = parser.parse_args().replay
    check = Checker()
    for what, values, expected in FIGURES:
        check.equal(pista_speed.figures(values), expected, what)
    check_clicks_that_do_nothing(check, replay, check_outcomes(check, replay))
    check_deals(check, replay)
    for problem in check.problems:
        print(problem)
    print(f"{len(FIGURES)} figures' cases, the replay tool's outcomes and the deals, "
          f"{len(check.problems)} problem(s)")
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
