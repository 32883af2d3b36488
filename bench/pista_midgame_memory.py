#!/usr/bin/env python3
"""Pista met in the middle of a game that began long before it: its first search covers the whole
day. Measures how much memory that takes, Pista's peak against the game's.

usage: pista_midgame_memory.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY
                               [--later HH:MM:SS.mmm (12:15:30.000)]

The game is started by LAUNCHER with its clock stopped at 12:00:01.000, a deal that cannot be
won, and 20 clicks of always-play are made on it with real X input. Then Pista is started with
its clock stopped at the time --later gives. Its hint is that time, so when --later is more than
10 minutes after the deal, the first search covers the whole day. The game is then clicked as
Pista says until Pista has found the deal and said "no" for a few clicks, as Pista's black-box
test plays it (testkit/pista_driver.py), its checks printed as they pass. All the while, the
resident memory (VmRSS) and its peak (VmHWM) of both processes are read from /proc every 50 ms.
Last, each peak is printed, and Pista's less the game's.

Needs DISPLAY and the Wine environment of tools/wine-env.sh with unmanaged windows
(bench/pista_midgame_memory.sh gives all of it); prints figures, not a verdict.
"""
import os
import re
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testkit"))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
import arguments  # noqa: E402
import game_driver  # noqa: E402
import pista_driver  # noqa: E402

GAME_TIME = pista_driver.UNWINNABLE[0]
POLL_SECONDS = 0.05


def clock_time(text):
    if not re.fullmatch(r"([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\.[0-9]{3}", text):
        raise arguments.argparse.ArgumentTypeError(f"wants a time of day HH:MM:SS.mmm, not {text!r}")
    return text


class Peaks:
    """The largest VmHWM seen of each of the game's and Pista's processes, read until stopped."""

    def __init__(self):
        self.peak = {}
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    @staticmethod
    def which(pid):
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            command = f.read()
        if b"clock_launcher" in command:  # names the program it starts among its arguments
            return None
        return "Pista.exe" if b"Pista.exe" in command else "Solitario.exe" if b"Solitario.exe" in command else None

    def run(self):
        while not self.stopped.is_set():
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    name = self.which(pid)
                    if not name:
                        continue
                    with open(f"/proc/{pid}/status") as f:
                        hwm = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
                except (OSError, StopIteration, ValueError):
                    continue  # gone, or a kernel thread
                self.peak[name] = max(self.peak.get(name, 0), hwm)
            time.sleep(POLL_SECONDS)

    def stop(self):
        self.stopped.set()
        self.thread.join()


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("game", type=arguments.existing_file)
    parser.add_argument("pista", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    parser.add_argument("--later", type=clock_time, default="12:15:30.000")
    args = parser.parse_args()
    game_driver.Game.launcher = args.launcher
    peaks = Peaks()
    with tempfile.TemporaryDirectory() as folder:
        try:
            first_clicks = pista_driver.Table(args.replay, GAME_TIME).always_play(pista_driver.MIDDLE_START_CLICKS)
            pista_driver.unwinnable_deal(args, GAME_TIME, folder, [], first_clicks, args.later)
        finally:
            peaks.stop()
    print(f"the game at {GAME_TIME}, Pista started {pista_driver.MIDDLE_START_CLICKS} clicks in "
          f"with its clock at {args.later}")
    for name, kib in sorted(peaks.peak.items()):
        print(f"{name}: at its peak {kib} KiB")
    if len(peaks.peak) == 2:
        print(f"Pista.exe less Solitario.exe at the peaks: "
              f"{peaks.peak['Pista.exe'] - peaks.peak['Solitario.exe']} KiB")


if __name__ == "__main__":
    main()
