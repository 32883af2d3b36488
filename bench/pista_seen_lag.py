#!/usr/bin/env python3
"""How long after its deal Pista sees a game's fresh table: the bound behind the stretch of the
day that Pista searches for a game it saw start (DEAL_SEEN_WITHIN_MS).

usage: pista_seen_lag.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY [--games N (8)]

Pista runs throughout with its --report and its own clock. N times the game is started with its
own clock (after a pause of a random length, so that the start falls anywhere between two of
Pista's looks at the list of windows), its stock clicked until Pista names the deal, then clicked
on to the end of the first pass, which plays nothing and so loses; the prompt's Yes is clicked
with real X input, and the new deal's stock clicked until Pista names it. Each time Pista's
report gives the time it saw the fresh table appear (`hint`) and the deal's first millisecond
(`time`): the lag is the difference. Prints each lag, then the median and largest of the starts
and of the restarts, and the load average before and after. LAUNCHER and REPLAY are not used:
they are taken for the common command line of the Pista benchmarks.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testkit"))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import arguments  # noqa: E402
import game_driver  # noqa: E402
from game_driver import STOCK, Game, wait_for, xdotool  # noqa: E402

PISTA_CAPTION = "^Pista - Solitario Brevan$"
MS_PER_DAY = 24 * 3600 * 1000
MOST_CLICKS_TO_NAME = 12
# A pass through the stock that plays nothing loses: 24 clicks turn 48 cards, a few more for luck.
CLICKS_TO_LOSE = 30
START_PAUSE_SECONDS = (0.2, 2.2)
WAIT_SECONDS = 20


def ms_of(text):
    hours, minutes, seconds = text.split(":")
    return int((int(hours) * 3600 + int(minutes) * 60 + float(seconds)) * 1000 + 0.5)


def report(path):
    try:
        with open(path) as f:
            return dict(line.split(" ", 1) for line in f.read().splitlines() if " " in line)
    except FileNotFoundError:
        return {}


def lag_until_named(game, path):
    """Clicks the stock until the report names the deal; the lag from the deal to the fresh table
    seen, in milliseconds, or None."""
    for _ in range(MOST_CLICKS_TO_NAME):
        said = wait_for(lambda: (lambda r: r if "time" in r and "hint" in r else None)(report(path)), 1.5, 0.01)
        if said:
            return (ms_of(said["hint"]) - ms_of(said["time"])) % MS_PER_DAY
        game.click_pile(STOCK)
    return None


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("game", type=arguments.existing_file)
    parser.add_argument("pista", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    parser.add_argument("--games", type=arguments.positive_int, default=8)
    args = parser.parse_args()
    print(f"load_before {os.getloadavg()[0]:.2f}")
    folder = tempfile.TemporaryDirectory()
    path = os.path.join(folder.name, "report.txt")
    pista = subprocess.Popen(["wine", args.pista, "--report", "Z:" + path.replace("/", "\\")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    starts, restarts = [], []
    try:
        if not wait_for(lambda: xdotool("search", "--name", PISTA_CAPTION), 30, 0.05):
            raise SystemExit("Pista's window never appeared")
        for _ in range(args.games):
            time.sleep(random.uniform(*START_PAUSE_SECONDS))
            game = Game(args.game)
            try:
                lag = lag_until_named(game, path)
                print(f"start_lag_ms {lag}")
                if lag is not None:
                    starts.append(lag)
                for _ in range(CLICKS_TO_LOSE):
                    game.click_pile(STOCK)
                    prompt = game.prompt(0.3)
                    if prompt:
                        break
                else:
                    continue
                if not wait_for(lambda: (prompt.read(), prompt.readable())[1], 5, 0.05):
                    continue
                time.sleep(random.uniform(0, 1))
                prompt.answer(game_driver.YES)
                wait_for(lambda: report(path).get("panel") == "48 0 0 0", WAIT_SECONDS, 0.01)
                lag = lag_until_named(game, path)
                print(f"restart_lag_ms {lag}")
                if lag is not None:
                    restarts.append(lag)
            finally:
                game.end()
    finally:
        game_driver.end_process(pista)
        folder.cleanup()
    for name, lags in (("start", starts), ("restart", restarts)):
        if lags:
            print(f"{name}_lag_ms median {statistics.median(lags):.0f} largest {max(lags)} of {len(lags)}")
        else:
            print(f"{name}_lag_ms none measured")
    print(f"load_after {os.getloadavg()[0]:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
