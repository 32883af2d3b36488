#!/usr/bin/env python3
"""Pista beside the game, as a player has them: the game played with real X input, and what
Pista reads of the table from its --once lines and from its --report file (the lines up to its
state line; the advice that follows them is pista_advice_test.py's), against what the native
replay tool says the table shows after the same clicks.

usage: pista_play_test.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY
                          --other-window OTHER_EXE

OTHER_EXE opens a window of another program with the game's caption, class and surface ids:
Pista must not read it as the game, alone or over the game's table. Prints one line per check
and "N passed, M failed"; exits 1 on a failure.
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "blackbox"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testkit"))
sys.path.insert(0, os.path.join(HERE, "..", "screen"))
import capture_tables  # noqa: E402
import game_driver  # noqa: E402
import pista_driver  # noqa: E402
import play_test  # noqa: E402
import screen  # noqa: E402
from play_test import STOCK, WASTE, check, wait_for  # noqa: E402

DEAL_TIME = capture_tables.DEAL_TIME
FIXED_DATE = "2026-12-12"
REPORT_WAIT_SECONDS = 3
# Wine draws the caption of an unmanaged window itself: its minimise box, and the restore box of
# the minimised caption bar, lie this far from the window's right edge and top.
CAPTION_BUTTON = (51, 11)
MINIMISED_WIDTH = 160
FIRST_CLICKS = 14  # the first card played, to the oros foundation, comes with click 12
TIMED_CLICKS = 30


def lines_of(text):
    return [line for line in text.splitlines() if line]


def reading_part(lines):
    """The lines of what Pista reads, up to its state line; the advice's lines follow them."""
    ends = [i + 1 for i, line in enumerate(lines) if line.startswith("state ")]
    return lines[:ends[0]] if ends else lines


def expected_lines(table):
    return ["seen 1", "panel " + " ".join(str(v) for v in table["values"]), "state playing"]


def once(pista):
    result = subprocess.run(["wine", pista, "--once"], capture_output=True, text=True, timeout=60)
    return result.returncode, reading_part(lines_of(result.stdout))


class Report:
    """Pista running with --report, in a session of its own."""

    def __init__(self, pista, folder):
        pista_driver.forget_settings()
        self.path = os.path.join(folder, "report.txt")
        self.process = subprocess.Popen(["wine", pista, "--report", "Z:" + self.path.replace("/", "\\")],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)

    def lines(self):
        """What the report says of the table, without the advice."""
        try:
            with open(self.path) as f:
                return reading_part(lines_of(f.read()))
        except FileNotFoundError:
            return []

    def wait_for(self, wanted, timeout=REPORT_WAIT_SECONDS):
        """Seconds until the report says `wanted` (a predicate on its lines), or None."""
        start = time.monotonic()
        if wait_for(lambda: wanted(self.lines()), timeout, 0.005):
            return time.monotonic() - start
        return None

    def end(self):
        alive = self.process.poll() is None
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        return alive


def click_timed(game, pile):
    """Clicks a pile as a person does; the moment the button went up."""
    x, y = game.origin[0] + pile[0] + game_driver.PILE_CENTRE[0], game.origin[1] + pile[1] + game_driver.PILE_CENTRE[1]
    game_driver.xdotool("mousemove", str(x), str(y))
    time.sleep(game_driver.PAUSE_SECONDS)
    game_driver.xdotool("mousedown", "1")
    time.sleep(game_driver.HOLD_SECONDS[0])
    game_driver.xdotool("mouseup", "1")
    return time.monotonic()


def other_window(exe, x, y, width, height):
    before = set(game_driver.game_windows())
    process = subprocess.Popen(["wine", exe, str(x), str(y), str(width), str(height)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    wait_for(lambda: [w for w in game_driver.game_windows() if w not in before and screen.window_rectangle(w)],
             20, 0.05)
    time.sleep(0.3)
    return process


def end(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("game")
    parser.add_argument("pista")
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--other-window", required=True)
    args = parser.parse_args()
    for path in (args.game, args.pista, args.launcher, args.replay, args.other_window):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    game_driver.Game.launcher = args.launcher
    game_driver.Game.managed = False

    solved = subprocess.run([args.replay, "--solve", "--time", DEAL_TIME], capture_output=True,
                            text=True, check=True).stdout
    clicks = next(line.split()[1] for line in solved.splitlines() if line.startswith("clicks "))
    tables = capture_tables.tables_after_each_click(args.replay, clicks)

    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    folder = tempfile.TemporaryDirectory()
    game = game_driver.Game(args.game, f"{FIXED_DATE} {DEAL_TIME}")
    report = None
    try:
        code, lines = once(args.pista)
        check(code == 0 and lines == expected_lines(tables[0]),
              f"--once at the start of the game says {lines} (exit {code})")

        for n in range(FIRST_CLICKS):
            game.click_pile(STOCK if clicks[n] == "S" else WASTE)
        want = expected_lines(tables[FIRST_CLICKS])
        got = wait_for(lambda: once(args.pista)[1] == want, 5, 0.2)
        check(bool(got), f"after {FIRST_CLICKS} clicks --once says {once(args.pista)[1]}, as the replay "
                         f"tool's table: {want}")

        report = Report(args.pista, folder.name)
        check(report.wait_for(lambda lines: lines == want, 20) is not None,
              f"--report writes the same lines ({report.lines()})")
        delays = []
        for n in range(FIRST_CLICKS, FIRST_CLICKS + TIMED_CLICKS):
            before = want
            released = click_timed(game, STOCK if clicks[n] == "S" else WASTE)
            want = expected_lines(tables[n + 1])
            if not report.wait_for(lambda lines, want=want: lines == want):
                check(False, f"after click {n + 1} the report says {report.lines()}, not {want}")
                break
            if want != before:  # a click that changes nothing on the panel shows no delay
                delays.append(os.stat(report.path).st_mtime - (time.time() - (time.monotonic() - released)))
            time.sleep(game_driver.PAUSE_SECONDS)
        if delays:
            delays.sort()
            check(True, f"the report follows {TIMED_CLICKS} clicks; from the button going up to the "
                        f"report's new lines, over the {len(delays)} that change them: median "
                        f"{1000 * delays[len(delays) // 2]:.0f} ms, slowest {1000 * delays[-1]:.0f} ms")

        x, y, width, _ = screen.window_rectangle(game.window)
        game_driver.click_at(x + width - CAPTION_BUTTON[0], y + CAPTION_BUTTON[1])
        check(report.wait_for(lambda lines: lines == ["seen 0"]) is not None,
              f"the game minimised: the report says {report.lines()}")
        bar = wait_for(lambda: (lambda r: r if r and r[2] == MINIMISED_WIDTH else None)(
            screen.window_rectangle(game.window)), 5, 0.05)
        if bar:
            game_driver.click_at(bar[0] + bar[2] - CAPTION_BUTTON[0], bar[1] + CAPTION_BUTTON[1])
        check(report.wait_for(lambda lines: lines == want) is not None,
              f"the game restored: the report says {report.lines()} again")

        cx, cy = game.origin
        cover = other_window(args.other_window, cx + 300, cy + 100, 300, 250)
        check(report.wait_for(lambda lines: lines == ["seen 0"]) is not None,
              f"another program's window of the game's caption over half the table: the report says "
              f"{report.lines()}")
        end(cover)
        check(report.wait_for(lambda lines: lines == want) is not None,
              f"that window gone, the report says {report.lines()} again")

        done = FIRST_CLICKS + TIMED_CLICKS
        for n in range(done, len(clicks)):
            game.click_pile(STOCK if clicks[n] == "S" else WASTE)
        prompt = game.prompt(5)
        check(prompt is not None, f"the game is won after {len(clicks)} clicks and its prompt opens")
        if prompt:
            # Over the table the prompt hides it; beside it, the four kings say the game is won.
            box, table = prompt.rect, (*game.origin, *game_driver.CLIENT_SIZE)
            over = (box[0] < table[0] + table[2] and table[0] < box[0] + box[2] and
                    box[1] < table[1] + table[3] and table[1] < box[1] + box[3])
            said = ["seen 0", "state prompt"] if over else ["seen 1", "panel 0 3120 5 5", "state won"]
            check(report.wait_for(lambda lines: lines == said) is not None,
                  f"with the prompt {'over' if over else 'beside'} the table the report says "
                  f"{report.lines()}, not {said}" if report.lines() != said else
                  f"with the prompt {'over' if over else 'beside'} the table the report says {said}")

        game.end()
        check(report.wait_for(lambda lines: lines == ["seen 0"]) is not None,
              f"the game closed: the report says {report.lines()}")
        alone = other_window(args.other_window, 100, 100, 760, 500)
        code, lines = once(args.pista)
        check(code == 0 and lines == ["seen 0"],
              f"only another program's window of the game's caption: --once says {lines}")
        check(report.wait_for(lambda lines: lines == ["seen 0"]) is not None,
              f"and the report says {report.lines()}")
        end(alone)
        check(report.end(), "Pista ran through it all without ending")
        report = None
    finally:
        if report:
            report.end()
        game.end()
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        folder.cleanup()
    print(f"{len(play_test.passes)} passed, {len(play_test.failures)} failed")
    return 1 if play_test.failures else 0


if __name__ == "__main__":
    sys.exit(main())
