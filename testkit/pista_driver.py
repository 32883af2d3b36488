"""Pista beside the game as a player takes its advice: Pista started with its clock stopped, its
window read from the screen (one GetImage of the root window), and the game clicked with real X
input wherever that window says, checked against what the native replay tool says the table
shows. Used by Pista's black-box tests and by the benchmark of Pista met in a game's middle.

How the window is read: Pista started with --signal draws, at its client area's top left, a
magenta marker cell, then 24 cells black (1) or white (0) that spell the panel the advice is for
(cards left in 6 bits, cards turned in 6, passes in the low 4) and the number of its record (8
bits), and under them a patch in the advised click's colour: blue for the stock ("MAZO"),
orange for the waste ("DESCARTE"), red for "no win" ("NO"). The advice is taken only when the
cells spell the panel that the replay tool gives for the clicks played so far and a record
number other than the one of the advice last followed: the advice is then for the screen as it
stands, even after a click that leaves those figures as they were. Pista's --report file is read
too, as a cross-check, and for the deal's time once it is found.

The program that uses it sets game_driver's Game.launcher (the clock launcher) and gives Pista
the same launcher.
"""
import glob
import os
import subprocess
import time

import game_driver
import screen
from checks import check
from game_driver import wait_for

FIXED_DATE = "2026-12-12"
# Deals the replay tool's solver wins (the noon deal in 148 clicks, the others in 183 to 189,
# the shortest of a minute's sample) and deals it cannot win; the tests ask it again.
WINNABLE = ["12:00:03.678", "12:01:15.665", "12:01:13.191", "12:01:20.613"]
UNWINNABLE = ["12:00:01.000", "12:00:04.000", "12:00:05.000", "12:00:12.000"]
# Clicks of always-play on a deal that cannot be won before Pista is started in its middle.
MIDDLE_START_CLICKS = 20
# Clicks after the deal is found on a deal that cannot be won: Pista must keep saying "no".
CLICKS_AFTER_NO = 5
# More clicks than any game here takes, and than finding a deal takes.
MOST_CLICKS = 400
MOST_CLICKS_TO_FIND = 30
ADVICE_WAIT_SECONDS = 20  # the first search of a game seen in its middle can take seconds

PISTA_CAPTION = "^Pista - Solitario Brevan$"
MARKER = (255, 0, 255)
CELL = 8
SIGNAL_BITS = (6, 6, 4, 8)  # cards left, cards turned, passes (mod 16), the record's number (mod 256)
PATCH_FROM_MARKER = (3, CELL + 4 + 3)  # a pixel of the patch that its word never covers
COUNSELS = {(0, 64, 192): "stock", (224, 112, 0): "waste", (192, 0, 0): "no"}
SIGNAL_SIZE = (40 + CELL * 25, 100)
MARKER_SEARCH = (40, 60)  # the marker lies this near the window's corner, framed or not
COUNSEL_LINES = {"stock": "next stock", "waste": "next waste", "no": "winnable 0"}
CLICK_HOLD_SECONDS = 0.03
PISTA_GONE_SECONDS = 10


def click_pile(game, pile):
    """A player's quick click on a pile: the pointer moved there, the button pressed and let go."""
    x = game.origin[0] + pile[0] + game_driver.PILE_CENTRE[0]
    y = game.origin[1] + pile[1] + game_driver.PILE_CENTRE[1]
    game_driver.xdotool("mousemove", str(x), str(y), "mousedown", "1", "sleep", str(CLICK_HOLD_SECONDS),
                        "mouseup", "1")


class Table:
    """What the replay tool says the game shows after some clicks."""

    def __init__(self, replay, when):
        self.replay, self.when = replay, when

    def after(self, clicks):
        """(cards left, cards turned, passes) and "won", "lost" or None."""
        if not clicks:
            return (48, 0, 0), None
        out = subprocess.run([self.replay, "--time", self.when, "--clicks", clicks], capture_output=True,
                             text=True, check=True).stdout.splitlines()
        state = dict(w.split("=") for w in [line for line in out if line.startswith("state ")][-1].split()[1:])
        outcome = [line for line in out if line.startswith("outcome ")][-1]
        ended = "won" if "won=1" in outcome else "lost" if outcome == "outcome Lost" else None
        return (int(state["cardsLeft"]), int(state["drawCount"]), int(state["passCount"])), ended

    def state(self, clicks):
        """The rules' whole state after some clicks, as the replay tool prints it."""
        out = subprocess.run([self.replay, "--time", self.when, "--clicks", clicks or "S"], capture_output=True,
                             text=True, check=True).stdout.splitlines()
        return [line for line in out if line.startswith("state ")][-1] if clicks else None

    def deal(self, when=None):
        out = subprocess.run([self.replay, "--time", when or self.when, "--clicks", "S"], capture_output=True,
                             text=True, check=True).stdout
        return out.splitlines()[0]

    def same_deal(self, lines):
        """Whether Pista's lines name this deal: its cards as the replay tool deals them, and a
        time of day at or before this one that deals the same cards (a deck that two times of
        day deal is named by the earlier)."""
        said = deal_time(lines)
        return (self.deal() in lines and said is not None and said <= self.when
                and self.deal(said) == self.deal())

    def winnable(self):
        out = subprocess.run([self.replay, "--solve", "--time", self.when], capture_output=True, text=True,
                             check=True).stdout
        return "winnable 1" in out.splitlines()

    def always_play(self, count):
        out = subprocess.run([self.replay, "--time", self.when, "--auto"], capture_output=True, text=True,
                             check=True).stdout.splitlines()
        outcomes = [line for line in out if line.startswith("outcome ")]
        return "".join("W" if line.startswith("outcome played=") else "S" for line in outcomes)[:count]


def forget_settings():
    """Pista's settings removed from the prefix: a place where an earlier test moved Pista's window
    (the tests drag it) would put the next Pista there instead of beside the game."""
    prefix = os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")
    for path in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming", "Pista", "ajustes*")):
        os.remove(path)


class Pista:
    """Pista.exe with its clock stopped, its --report in a folder of its own."""

    def __init__(self, exe, launcher, clock, folder, signal=True):
        forget_settings()
        self.path = os.path.join(folder, "report.txt")
        before = set(game_driver.xdotool("search", "--name", PISTA_CAPTION))
        self.process = subprocess.Popen(
            ["wine", launcher, *clock.split(), exe, *(["--signal"] if signal else []), "--report",
             "Z:" + self.path.replace("/", "\\")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        found = wait_for(lambda: [w for w in game_driver.xdotool("search", "--name", PISTA_CAPTION)
                                  if w not in before and screen.window_rectangle(w)], 30, 0.05)
        self.window = found[0] if found else None
        self.followed = None  # the record number of the advice last taken

    def lines(self):
        try:
            with open(self.path) as f:
                return [line for line in f.read().splitlines() if line]
        except FileNotFoundError:
            return []

    def signal(self):
        """What Pista's window shows: the panel and record number its cells spell (None without
        the marker) and the advice's patch ("stock", "waste", "no" or None)."""
        rect = screen.window_rectangle(self.window) if self.window else None
        if not rect:
            return None, None
        x, y = rect[0], rect[1]
        shot = screen.Shot(x, y, *SIGNAL_SIZE)
        marker = next(((x + i, y + j) for j in range(MARKER_SEARCH[1]) for i in range(MARKER_SEARCH[0])
                       if shot.at(x + i, y + j) == MARKER), None)
        if not marker:
            return None, None
        bits = []
        for i in range(sum(SIGNAL_BITS)):
            colour = shot.at(marker[0] + CELL * (i + 1) + CELL // 2, marker[1] + CELL // 2)
            if colour not in ((0, 0, 0), (255, 255, 255)):
                return None, None
            bits.append("1" if colour == (0, 0, 0) else "0")
        fields, at = [], 0
        for width in SIGNAL_BITS:
            fields.append(int("".join(bits[at:at + width]), 2))
            at += width
        patch = shot.at(marker[0] + PATCH_FROM_MARKER[0], marker[1] + PATCH_FROM_MARKER[1])
        return tuple(fields), COUNSELS.get(patch)

    def advice_for(self, panel, timeout=ADVICE_WAIT_SECONDS):
        """The advice the window shows for this panel on a record other than the last one
        followed, once it shows one."""
        want = (panel[0], panel[1], panel[2] % 16)
        shown = wait_for(lambda: (lambda s: s if s[0] and s[0][:3] == want and s[0][3] != self.followed
                                  and s[1] else None)(self.signal()), timeout, 0.005)
        if not shown:
            return None
        self.followed = shown[0][3]
        return shown[1]

    def alive(self):
        return self.process.poll() is None

    def end(self):
        game_driver.end_process(self.process)
        # Pista.exe runs in a process of its own beside the launcher's: gone only once its window
        # is, and with it the mutex that lets one Pista run at a time (a Pista started before
        # would bring this one forward and end).
        if self.window:
            wait_for(lambda: self.window not in game_driver.xdotool("search", "--name", PISTA_CAPTION),
                     PISTA_GONE_SECONDS, 0.02)


def deal_time(lines):
    return next((line.split()[1] for line in lines if line.startswith("time ")), None)


def follow(game, pista, table, clicks="", most=MOST_CLICKS, on_click=None):
    """Clicks what Pista's window says until the game ends, `most` clicks are played, or on a
    deal that cannot be won, CLICKS_AFTER_NO clicks after the deal is found. Returns the clicks,
    how the game ended, the seconds from the first click to the deal found and the first advice
    said after it."""
    start = None
    found_after, found_said = None, None
    no_since_found = 0
    ended = None
    while len(clicks) < most:
        panel, ended = table.after(clicks)
        if ended:
            break
        counsel = pista.advice_for(panel)
        if not counsel:
            check(False, f"{table.when}: after {len(clicks)} clicks Pista's window shows no advice for the "
                         f"panel {panel} (it shows {pista.signal()}; its report {pista.lines()[:3]} "
                         f"{[line for line in pista.lines()[3:] if not line.startswith('deal ')]})")
            return clicks, None, found_after, found_said
        # The report is replaced whole: read it once it is there.
        lines = wait_for(pista.lines, 3, 0.005) or []
        if COUNSEL_LINES[counsel] not in lines:
            check(False, f"{table.when}: after {len(clicks)} clicks the window says {counsel}, the report "
                         f"{lines[3:]}")
        if found_after is None and deal_time(lines):
            found_after = time.monotonic() - start if start else 0.0
            found_said = counsel
            check(table.same_deal(lines),
                  f"{table.when}: Pista finds the deal after {len(clicks)} clicks: its cards, first dealt at "
                  f"{deal_time(lines)}")
        if found_after is not None and counsel == "no":
            no_since_found += 1
            if no_since_found > CLICKS_AFTER_NO:
                break
        elif found_after is not None and found_said == "no":
            check(False, f"{table.when}: after saying no, Pista says {counsel} after {len(clicks)} clicks")
            break
        click = "W" if counsel == "waste" else "S"
        if counsel == "no" and table.state(clicks + "S") == table.state(clicks):
            # Nothing left to advise: a click that changes the table, for Pista to see anew (at
            # the end of a pass the stock does nothing until the waste is clicked).
            click = "W"
        click_pile(game, game_driver.WASTE if click == "W" else game_driver.STOCK)
        if start is None:
            start = time.monotonic()
        clicks += click
        if on_click:
            on_click(clicks)
    return clicks, ended, found_after, found_said


def unwinnable_deal(args, when, folder, figures, first_clicks="", pista_clock=None, events=None):
    """Clicks what Pista says on a deal that cannot be won: once it has found the deal, Pista
    says no, on its window and in its report, at every click after."""
    game = game_driver.Game(args.game, f"{FIXED_DATE} {when}")
    pista = None
    try:
        table = Table(args.replay, when)
        for c in first_clicks:
            click_pile(game, game_driver.WASTE if c == "W" else game_driver.STOCK)
            time.sleep(game_driver.PAUSE_SECONDS)
        pista = Pista(args.pista, args.launcher, f"{FIXED_DATE} {pista_clock or when}", folder)
        check(pista.window is not None, f"{when}: Pista's window opens beside the game")
        clicks, ended, found_after, found_said = follow(game, pista, table, first_clicks,
                                                       len(first_clicks) + MOST_CLICKS_TO_FIND + CLICKS_AFTER_NO,
                                                       events and events(game, pista))
        check(found_after is not None, f"{when}: Pista finds the deal within {MOST_CLICKS_TO_FIND} clicks")
        check(found_said == "no" and "winnable 0" in pista.lines() and ended is None,
              f"{when}: from the moment it finds the deal Pista says no on its window "
              f"({found_said}) and in its report, {CLICKS_AFTER_NO} clicks on")
        if found_after is not None and not first_clicks:
            figures.append((when, found_after))
    finally:
        game.end()
        if pista:
            pista.end()
