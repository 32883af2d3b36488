#!/usr/bin/env python3
"""Soak benchmark: plays the built game for a given time with real X input, as a person would,
and samples what the game holds every few hundred events: its resident memory, its GDI objects
(from the GDI handle table, by type) and its windows. Prints each figure's slope per 1,000 events,
over the whole run and over its second half, so that growth that levels off shows as such.

usage: soak.py GAME_EXE --census PROCESS_CENSUS_EXE [--minutes M] [--sample-every N] [--seed S]

A person's events: the pointer moved onto a pile, the button pressed, held and released; double
clicks; bursts of clicks, also while a new deal is under way; keys (Enter, Escape, Tab, space);
pointer moves over the table; the window minimised and restored with its caption's buttons; every
prompt answered Yes with the mouse, and at the end the window closed with its close box. Needs
DISPLAY and the Wine environment of tools/wine-env.sh with unmanaged windows (bench/soak.sh gives
both); prints figures, not a verdict, and ends only the game it started.
"""
import os
import random
import re
import subprocess
import sys
import time
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testkit"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import arguments  # noqa: E402
import screen  # noqa: E402
from game_driver import (FOUNDATIONS, PILE_CENTRE, STOCK, WASTE, YES, Game, click_at,  # noqa: E402
                         close_box, xdotool)

KEYS = ["Return", "Escape", "Tab", "space"]
BURST = (4, 10)
DOUBLE_CLICK_GAP_S = 0.05
# Wine draws the caption of an unmanaged window itself: its minimise box, and the restore box of
# the minimised caption bar, lie this far from the window's right edge and top.
CAPTION_BUTTON = (51, 11)
MINIMISED_WIDTH = 160
PROMPT_LOOK_S = 0.05
CENSUS_FIELDS = re.compile(r"(\w+) (-?\d+)")
# A slope through fewer samples than this is no figure: the first sample is taken before the first
# event, so with three samples the start-up alone makes the line (a 2-minute run once showed
# 8,547 KiB per 1,000 events that way). Too few samples are said as such.
MIN_SAMPLES_FOR_SLOPE = 5


class Soak:
    def __init__(self, exe, census, rng):
        self.exe, self.census, self.rng = exe, census, rng
        self.events = self.games = self.prompts = self.crashes = self.hangs = 0
        self.samples = []
        self.kinds = Counter()  # how often each kind of event was chosen
        self.game = None

    def start(self):
        self.game = Game(self.exe)
        self.games += 1

    def pid(self):
        return self.game.process.pid

    def click_pile(self, pile):
        self.game.click_pile(pile)
        self.events += 1

    def answer_prompt(self):
        """Answers an open prompt Yes with the mouse and clicks on while the new deal is made."""
        prompt = self.game.prompt(PROMPT_LOOK_S)
        if not prompt:
            return False
        if not prompt.buttons:
            prompt.read()
        if not prompt.buttons:
            time.sleep(0.2)
            prompt.read()
        if not prompt.buttons:
            return False
        self.prompts += 1
        self.game.known.add(prompt.window)
        prompt.answer(YES)
        self.events += 1
        for _ in range(self.rng.randint(*BURST)):  # the deal is under way: clicks must be ignored
            self.click_pile(self.rng.choice([STOCK, WASTE]))
        return True

    def minimise_and_restore(self):
        x, y, width, _ = screen.window_rectangle(self.game.window)
        click_at(x + width - CAPTION_BUTTON[0], y + CAPTION_BUTTON[1])
        self.events += 1
        bar = None
        for _ in range(50):
            bar = screen.window_rectangle(self.game.window)
            if bar and bar[2] == MINIMISED_WIDTH:
                break
            time.sleep(0.05)
        time.sleep(self.rng.uniform(0.1, 0.5))
        if bar and bar[2] == MINIMISED_WIDTH:
            click_at(bar[0] + bar[2] - CAPTION_BUTTON[0], bar[1] + CAPTION_BUTTON[1])
            self.events += 1
        time.sleep(0.3)

    def one_event(self):
        kind = self.rng.choices(["stock", "waste", "double", "burst", "key", "move", "minimise"],
                                [40, 40, 5, 4, 5, 5, 1])[0]
        self.kinds[kind] += 1
        if kind == "stock" or kind == "waste":
            self.click_pile(STOCK if kind == "stock" else WASTE)
        elif kind == "double":
            pile = self.rng.choice([STOCK, WASTE])
            self.click_pile(pile)
            time.sleep(DOUBLE_CLICK_GAP_S)
            self.click_pile(pile)
        elif kind == "burst":
            for _ in range(self.rng.randint(*BURST)):
                self.click_pile(self.rng.choice([STOCK, WASTE]))
        elif kind == "key":
            self.game.click(10, 10)  # the green background: the window has the keys
            xdotool("key", self.rng.choice(KEYS))
            self.events += 2
        elif kind == "move":
            for pile in self.rng.sample(FOUNDATIONS + [STOCK, WASTE], 3):
                xdotool("mousemove", str(self.game.origin[0] + pile[0] + PILE_CENTRE[0]),
                        str(self.game.origin[1] + pile[1] + PILE_CENTRE[1]))
                self.events += 1
        else:
            self.minimise_and_restore()
        self.answer_prompt()

    def sample(self):
        rss = None
        try:
            with open(f"/proc/{self.pid()}/status") as status:
                rss = int(next(line for line in status if line.startswith("VmRSS:")).split()[1])
        except (OSError, StopIteration):
            pass
        census = subprocess.run(["wine", self.census, "--x-window", str(self.game.window)],
                                capture_output=True, text=True)
        out = census.stdout
        figures = {name: int(value) for name, value in CENSUS_FIELDS.findall(out)}
        if census.returncode != 0:
            figures.pop("gdi", None)  # the table was not read: -1 is no count to draw a slope through
        if figures.get("answers") == 0:
            self.hangs += 1
        figures["rss_kib"] = rss
        figures["events"] = self.events
        self.samples.append(figures)
        print(f"events {self.events:6d} processes {self.games} prompts {self.prompts:4d} "
              f"rss {rss} KiB  " + out.strip(), flush=True)


def slope(points):
    """Least squares slope of (x, y) points, per 1,000 of x; None through too few points."""
    points = [(x, y) for x, y in points if y is not None]
    if len(points) < MIN_SAMPLES_FOR_SLOPE:
        return None
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return 1000 * sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else None


def slope_text(value, width):
    return f"{value:{width}.2f}" if value is not None else f"{'too few':>{width}}"


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("exe", type=arguments.existing_file)
    parser.add_argument("--census", required=True, type=arguments.existing_file)
    parser.add_argument("--minutes", type=arguments.positive_number, default=10)
    parser.add_argument("--sample-every", type=arguments.positive_int, default=300)
    parser.add_argument("--seed", type=arguments.whole_number, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    random.seed(args.seed)  # the press-and-hold times of the driver's clicks
    Game.managed = False  # soak.sh's prefix leaves windows unmanaged, as the tests' does
    soak = Soak(args.exe, args.census, rng)
    soak.start()
    end = time.monotonic() + 60 * args.minutes
    next_sample = 0
    try:
        while time.monotonic() < end:
            if soak.events >= next_sample:
                soak.sample()
                next_sample = soak.events + args.sample_every
            soak.one_event()
            if not soak.game.alive():
                soak.crashes += 1
                print(f"the game ended by itself after {soak.events} events (exit code "
                      f"{soak.game.process.returncode}): counted as a crash", flush=True)
                soak.start()
        soak.sample()
        click_at(*close_box(soak.game))
        code = soak.game.exit_code()
    finally:
        soak.game.end()
    print(f"\n{soak.events} events in {args.minutes:g} min: {soak.games} game processes, "
          f"{soak.prompts} prompts answered (games played {soak.prompts + 1}), "
          f"{soak.crashes} crashes, {soak.hangs} hangs; the close box ended it with exit code {code}")
    print("chosen: " + ", ".join(f"{kind} {count}" for kind, count in soak.kinds.most_common()))
    samples = soak.samples
    half = [s for s in samples if s["events"] >= samples[-1]["events"] / 2]
    if len(half) < MIN_SAMPLES_FOR_SLOPE:
        print(f"too few samples for a slope: {len(samples)} over the whole run, {len(half)} over its "
              f"second half; a slope needs {MIN_SAMPLES_FOR_SLOPE}: run longer or sample more "
              f"often (--sample-every)")
    print("slope per 1,000 events            whole run   second half")
    for figure in ["rss_kib", "gdi", "bitmap", "dc", "region", "font", "brush", "windows"]:
        whole = slope([(s["events"], s.get(figure)) for s in samples])
        second = slope([(s["events"], s.get(figure)) for s in half])
        first, last = samples[0].get(figure), samples[-1].get(figure)
        print(f"  {figure:28s} {slope_text(whole, 10)}  {slope_text(second, 12)}   ({first} -> {last})")
    return 0 if soak.crashes == 0 and soak.hangs == 0 and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
