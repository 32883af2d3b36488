#!/usr/bin/env python3
"""Pista beside the game, measured as a player meets it: how soon its window shows something new
after a click on the game, what it costs while the table stands still, and how much memory it
holds beside the game's own.

usage: pista_speed.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY
                      [--deals D (4)] [--clicks C (80)] [--idle-seconds S (60)] [--seed N (1)]

Each of D deals is started with the game's clock stopped by LAUNCHER, and C clicks of its
shortest win (REPLAY --solve, the native replay tool; fewer when the win is shorter) are played
with real X input: the pointer moved, the button pressed, held as a person holds it, released.
A few clicks on the waste that the rules answer with nothing (REPLAY says which) are mixed in.
The first deal is played once with the game alone, for the game's own redraw without Pista
beside it; then one Pista runs through every deal, as a player keeps it open. The deals lie
half a second apart from noon, and a Pista that reads the clock is started by LAUNCHER with its
clock stopped at the first deal's time: it sees each game seconds after its deal, as a player's
Pista does.

For every click the screen is looked at, each look one GetImage of a rectangle of the root
window (through MIT-SHM, testkit/screen_watch.py, checked once against a plain one): the game's
client area, until it changes, and Pista's whole window, until it has changed and then stood
still for a while. The game acts on the press and Pista on the release, so both button events
are timed, each once the X server has it:
  - from the release to Pista's window first changed: the figure Pista answers for;
  - from the release to Pista's window settled, its last change before it stood still: for a
    window that shows an interim picture first (its background, then its text);
  - from the press to the game's table first changed, and to its last change before it stood
    still: the game's redraw, begun and whole, with and without Pista;
  - from the game's table changed to Pista's window changed: all a player waits for Pista.
A click that changes the table and after which Pista's window never changes is a miss: it counts
as slower than any other. A click that the rules answer with nothing is no latency at all: it is
watched for a while and counted apart, with whether the table or Pista's window changed anyway.
A click where the screen and the rules disagree on whether it changed the table is in no figure
and is named, with where the table changed; a deal ends at its third such click: its game no
longer follows the rules.

With a deal on the table and nothing touched for S seconds, after the deal with the game alone
and again after the last deal beside Pista: the processor time of the game, of Pista and of the
prefix's Wine server, which serves them both, in % of one core (from /proc). Last, the resident
memory of Pista and of the game, now and at its peak, and by kind of mapping. The load average
of the machine is printed before and after.

Needs DISPLAY and the Wine environment of tools/wine-env.sh with unmanaged windows, a screen
where the two windows do not overlap (bench/pista_speed.sh gives all of it); prints figures, not a
verdict, and ends only the processes it started.
"""
import ctypes
import os
import random
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "testkit"))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))
sys.path.insert(0, HERE)
import arguments  # noqa: E402
import game_driver  # noqa: E402
import screen  # noqa: E402
from click_latency import Pointer, memory_by_mapping  # noqa: E402
from screen_watch import Watch  # noqa: E402
from game_driver import (CLIENT_SIZE, HOLD_SECONDS, PAUSE_SECONDS, PILE_CENTRE,  # noqa: E402
                         STOCK, WASTE, Game, wait_for, xdotool)

PISTA_CAPTION = "^Pista - Solitario Brevan$"
FIXED_DATE = "2026-12-12"
# The deals are taken from noon on, this far apart: a few deals lie within seconds of the first,
# where Pista's stopped clock stands, as a player's Pista sees a game dealt moments before.
FIRST_DEAL_MS = 12 * 3600 * 1000
DEAL_STEP_MS = 500
MAX_DEAL_TRIES = 400  # times tried for winnable deals not met before
# What the clock launcher answers when the program does not import the clock it stops.
LAUNCHER_NOT_PATCHED = 3
NOTHING_EVERY = 9  # one click the rules answer with nothing after about this many clicks
# The last click of a win opens the game's prompt, which is another measurement.
CLICKS_KEPT_BEFORE_WIN = 1

# Timing of a click. Looks are taken back to back with this pause between them, which keeps the
# reader from taking a core of a two-core machine away from the programs it times.
LOOK_PAUSE_S = 0.002
STILL_S = 0.5  # the table or Pista's window unchanged this long after a change: settled
TABLE_TIMEOUT_S = 3.0  # a click the rules say changes the table, and the screen shows no change
PISTA_TIMEOUT_S = 3.0  # from the release: after this, Pista's window never changed (a miss)
NOTHING_WATCH_S = 1.0  # a click the rules answer with nothing is watched this long
SETTLE_TIMEOUT_S = 10.0  # a table or a window that never stands still is given up on
# A person's pause before the next move, and the screen still all through it: a click's picture
# that reaches the screen late is not taken for the next one's.
BETWEEN_CLICKS_S = (0.15, 0.45)
# Starting: Pista's window stands still this long once it shows the new game.
START_STILL_S = 1.0
START_TIMEOUT_S = 30.0
PROCESS_END_TIMEOUT_S = 10
SAME_LOOK_TRIES = 5
DISAGREEMENTS_ENDING_A_DEAL = 3
BYTES_PER_PIXEL = 4  # the 24-bit screen's pixels as the X server gives them
P99_PERCENT = 99
SERVER_NAMES = ("wineserver", "wineserver64")  # the 64-bit server keeps its own name


def watch(rect):
    """A rectangle to look at again and again, checked against a plain GetImage: the same pixels,
    once the screen stands still between the looks."""
    watched = Watch(rect)
    for _ in range(SAME_LOOK_TRIES):
        first, plain, last = watched.look(), watched.plain_look(), watched.look()
        if first == plain == last:
            return watched
        time.sleep(STILL_S)
    watched.close()
    sys.exit(f"the look through shared memory at {rect} differs from a plain GetImage")


def deal_time(ms):
    second = ms // 1000
    return f"{second // 3600:02}:{second // 60 % 60:02}:{second % 60:02}.{ms % 1000:03}"


def click_outcomes(replay, time_of_day, clicks):
    """For each click, whether the rules draw anything for it, from the replay tool's view calls:
    a click's lines end with its "state" line, and every line before that but "outcome" is a call
    on the game's view."""
    out = subprocess.run([replay, "--time", time_of_day, "--clicks", clicks], capture_output=True,
                         text=True, check=True).stdout.splitlines()
    changes, drawn = [], False
    for line in out[1:]:  # the first line is the deal
        if line.startswith("state "):
            changes.append(drawn)
            drawn = False
        elif not line.startswith("outcome "):
            drawn = True
    if len(changes) != len(clicks):
        sys.exit(f"the replay tool told {len(changes)} clicks' outcomes for {len(clicks)} clicks")
    return changes


def with_clicks_that_do_nothing(replay, when, win, count, every=NOTHING_EVERY):
    """The first `count` clicks of `win` with, after about every `every` of them, a click on the
    waste that the rules answer with nothing; the clicks of `win` keep their outcomes."""
    clicks, due = "", False
    for i, click in enumerate(win):
        # Where the waste's card would be played, the click that does nothing waits.
        due = due or (i > 0 and i % every == 0)
        if due and len(clicks) < count and not click_outcomes(replay, when, clicks + "W")[-1]:
            clicks, due = clicks + "W", False
        if len(clicks) >= count:
            break
        clicks += click
    return clicks


def deals(replay, count, clicks_per_deal):
    """`count` winnable deals, none dealt twice: (time of day, clicks, whether each click changes
    the table). The clicks are the start of the deal's shortest win, with here and there a click
    on the waste that the rules answer with nothing, which leaves the rest of the win as it was."""
    found, seen = [], set()
    for ms in range(FIRST_DEAL_MS, FIRST_DEAL_MS + DEAL_STEP_MS * MAX_DEAL_TRIES, DEAL_STEP_MS):
        if len(found) == count:
            break
        when = deal_time(ms)
        solved = dict(line.split(" ", 1) for line in subprocess.run(
            [replay, "--time", when, "--solve"], capture_output=True, text=True,
            check=True).stdout.splitlines())
        if solved.get("winnable") != "1" or solved["deal"] in seen:
            continue
        seen.add(solved["deal"])
        win = solved["clicks"][:-CLICKS_KEPT_BEFORE_WIN]
        clicks = with_clicks_that_do_nothing(replay, when, win, clicks_per_deal)
        found.append((when, clicks, click_outcomes(replay, when, clicks)))
    if len(found) < count:
        sys.exit(f"only {len(found)} winnable deals among {MAX_DEAL_TRIES} times from noon")
    return found


class TimedPointer(Pointer):
    """The pointer through XTest, each button event timed once the X server has it."""

    def __init__(self):
        super().__init__()
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.display, 1, down, 0)
        self.x11.XSync(self.display, 0)
        return time.perf_counter()


class Companion:
    """Pista, started beside the game and kept through every deal. A Pista that reads the clock
    (for when it first saw the game) reads the one the launcher stops at `clock`, near the deals'
    times; one that does not is started as it is."""

    def __init__(self, exe, launcher, clock):
        self.how = f"with its clock stopped at {clock}"
        # --signal: each new record changes the window, even where the words stay the same.
        self.window = self.start(["wine", launcher, *clock.split(), exe, "--signal"])
        if not self.window and self.process.poll() == LAUNCHER_NOT_PATCHED:
            self.how = "as it is: it reads no clock"
            self.window = self.start(["wine", exe, "--signal"])
        if not self.window:
            self.end()
            sys.exit(f"Pista's window never appeared (started {self.how})")

    def start(self, command):
        before = set(xdotool("search", "--name", PISTA_CAPTION))
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)

        def shown_or_ended():
            if self.process.poll() is not None:
                return "ended"
            return [w for w in xdotool("search", "--name", PISTA_CAPTION)
                    if w not in before and screen.window_rectangle(w)]

        found = wait_for(shown_or_ended, START_TIMEOUT_S, 0.05)
        return found[0] if found and found != "ended" else None

    def rect(self):
        """Its whole window on the screen, the frame Wine draws included: wherever the text goes,
        and whatever it says, it is in there."""
        return screen.window_rectangle(self.window)

    def end(self):
        game_driver.end_process(self.process, PROCESS_END_TIMEOUT_S)


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def settle(watched, still, timeout, changed_from=None):
    """Waits until the watched rectangle has changed from `changed_from` (when given) and then
    stood still
    for `still` seconds; False if that does not happen within `timeout`."""
    end = time.monotonic() + timeout
    shown = watched.look()
    if changed_from is not None:
        while shown == changed_from:
            if time.monotonic() > end:
                return False
            time.sleep(LOOK_PAUSE_S)
            shown = watched.look()
    since = time.monotonic()
    while time.monotonic() - since < still:
        if time.monotonic() > end:
            return False
        time.sleep(LOOK_PAUSE_S)
        now = watched.look()
        if now != shown:
            shown, since = now, time.monotonic()
    return True


def still_for(seconds, *watched):
    """Waits until every watched rectangle (None: none) has stood still for `seconds`."""
    watched = [w for w in watched if w]
    end = time.monotonic() + START_TIMEOUT_S
    shown = [w.look() for w in watched]
    since = time.monotonic()
    while time.monotonic() - since < seconds and time.monotonic() < end:
        time.sleep(LOOK_PAUSE_S)
        now = [w.look() for w in watched]
        if now != shown:
            shown, since = now, time.monotonic()


def changed_area(before, after, width):
    """Where two pictures of one rectangle, `width` pixels wide, differ: (left, top, right,
    bottom) in its own pixels, or None."""
    stride = BYTES_PER_PIXEL * width
    rows = [y for y in range(len(before) // stride)
            if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        return None
    columns = [x for y in rows for x in range(width)
               if before[y * stride + BYTES_PER_PIXEL * x:y * stride + BYTES_PER_PIXEL * (x + 1)]
               != after[y * stride + BYTES_PER_PIXEL * x:y * stride + BYTES_PER_PIXEL * (x + 1)]]
    return min(columns), rows[0], max(columns), rows[-1]


class Click:
    """One click's moments, in seconds of time.perf_counter(); None: not within the watch."""

    def __init__(self, expected_change):
        self.expected_change = expected_change
        self.pressed = self.released = self.table = self.pista = self.settled = None
        self.table_settled = None  # the table's last change
        self.table_before = self.table_after = None  # its pictures, before and when it changed
        self.label = ""

    def since_release(self, moment):
        return None if moment is None else moment - self.released


class LookCost:
    """How long one look at each rectangle takes: the figures' resolution."""

    def __init__(self):
        self.seconds = {}

    def look(self, what, watched):
        start = time.perf_counter()
        shot = watched.look()
        self.seconds.setdefault(what, []).append(time.perf_counter() - start)
        return shot

    def said(self):
        return ", ".join(f"{what} {1000 * statistics.median(times):.1f} ms"
                         for what, times in self.seconds.items())


def measure_click(pointer, point, hold, table, pista, expected_change, cost):
    """One click, pressed, held for `hold` seconds and released, and the screen looked at until
    the click's outcome is known, and everything it changed has stood still for a while: `table`
    and `pista` watch the game's client area and Pista's window; pista None: the game alone, no
    Pista to look at."""
    click = Click(expected_change)
    table_shown = click.table_before = table.look()
    pista_shown = pista.look() if pista else None
    pointer.move(*point)
    time.sleep(PAUSE_SECONDS)
    click.pressed = pointer.button(True)
    while True:
        if click.released is None and time.perf_counter() - click.pressed >= hold:
            click.released = pointer.button(False)
        shown = cost.look("the table", table)
        now = time.perf_counter()
        if shown != table_shown:
            table_shown, click.table_settled = shown, now
            if click.table is None:
                click.table, click.table_after = now, shown
        if pista:
            shown = cost.look("Pista's window", pista)
            now = time.perf_counter()
            if shown != pista_shown:
                pista_shown, click.settled = shown, now
                if click.pista is None:
                    click.pista = now
        if click.released is not None and click_watched(click, pista is not None, now):
            return click
        time.sleep(LOOK_PAUSE_S)


def click_watched(click, with_pista, now):
    """Whether a click, released, has been watched long enough: its table and Pista's window
    changed and then still for a while, or given up on."""
    waited = now - click.released
    if not click.expected_change:
        return waited >= NOTHING_WATCH_S
    if click.table is None:
        return waited >= TABLE_TIMEOUT_S
    if waited >= SETTLE_TIMEOUT_S:
        return True
    if now - click.table_settled < STILL_S:
        return False
    if not with_pista:
        return True
    if click.pista is None:
        return waited >= PISTA_TIMEOUT_S
    return now - click.settled >= STILL_S


def cpu_ticks(pid):
    """User and system clock ticks of a process so far, all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime: fields 14 and 15 of stat


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return None


def window_pid(window):
    found = xdotool("getwindowpid", str(window))
    return int(found[0]) if found else None


def wine_server_pid():
    """The Wine server of this run's prefix: it works in a folder named for the prefix's device
    and inode numbers, "server-DEV-INODE" in hexadecimal."""
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    info = os.stat(prefix)
    folder = f"server-{info.st_dev:x}-{info.st_ino:x}"
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                name = f.read().strip()
            working = os.path.basename(os.readlink(f"/proc/{entry}/cwd"))
            if name in SERVER_NAMES and working == folder:
                return int(entry)
        except OSError:
            continue
    return None


def load_average():
    with open("/proc/loadavg") as f:
        one, five, fifteen = f.read().split()[:3]
    return f"load average {one} {five} {fifteen} (1, 5, 15 min) on {os.cpu_count()} cores"


def figures(values):
    """Median, p99 (the nearest rank: the smallest value that at least 99 % of them do not
    exceed) and largest, in ms; None stands for never and counts as slower than any."""
    never = float("inf")
    ordered = sorted(never if v is None else v for v in values)

    def shown(v):
        return "never" if v == never else f"{1000 * v:.1f} ms"

    p99 = ordered[-(-P99_PERCENT * len(ordered) // 100) - 1]  # whole numbers: no rounding
    return (f"median {shown(statistics.median(ordered))}, p99 {shown(p99)}, "
            f"largest {shown(ordered[-1])}")


def pid_of(window, what):
    pid = window_pid(window)
    if not pid or not os.path.exists(f"/proc/{pid}"):
        sys.exit(f"no process of this machine found for {what}'s window")
    return pid


def share_of_core(ticks, seconds):
    return f"{100 * ticks / os.sysconf('SC_CLK_TCK') / seconds:.2f}%"


class Run:
    """The deals played one after the other beside one Pista."""

    def __init__(self, options, rng):
        self.options, self.rng = options, rng
        self.pointer = TimedPointer()
        self.cost = LookCost()
        self.game = self.companion = self.table = self.pista = None
        self.clicks = []
        self.disagreed = []
        self.busy_seconds = self.busy_ticks = 0

    def start_game(self, when):
        self.game = Game(self.options.game, f"{FIXED_DATE} {when}")
        self.table = watch((*self.game.origin, *CLIENT_SIZE))

    def end_game(self):
        if self.table:
            self.table.close()
        self.game.end()
        self.table = self.game = None

    def play_deal(self, when, script, changes):
        """The deal's clicks but those where the screen and the rules disagree. On a loaded
        machine that is most often the last part of the click before's redraw reaching the
        screen late; a game that no longer follows the rules disagrees again and again, and
        the deal ends at its third."""
        done, disagreed = [], 0
        for number, (pile, change) in enumerate(zip(script, changes)):
            click = self.click(pile, change)
            click.label = f"deal at {when}, click {number + 1} ({pile})"
            pictures = click.table_before, click.table_after
            click.table_before = click.table_after = None  # 1.4 MB each: not kept for every click
            if change == (click.table is not None):
                done.append(click)
                continue
            where = changed_area(*pictures, CLIENT_SIZE[0]) if pictures[1] else None
            self.disagreed.append(
                f"{click.label}: the rules say it {'changes' if change else 'leaves'} the table, "
                f"the screen shows it "
                + (f"changed at client pixels {where}" if change is False else "unchanged"))
            print(self.disagreed[-1], flush=True)
            disagreed += 1
            if disagreed == DISAGREEMENTS_ENDING_A_DEAL:
                print(f"deal at {when} ends at its click {number + 1}", flush=True)
                break
        return done

    def play(self, deals_to_play):
        """The first deal with the game alone, for the game's own redraw without Pista beside it;
        then every deal beside one Pista."""
        self.start_game(deals_to_play[0][0])
        self.alone = self.play_deal(*deals_to_play[0])
        print(f"deal at {deals_to_play[0][0]}, the game alone: {len(self.alone)} clicks",
              flush=True)
        self.idle_alone = self.idle(self.options.idle_seconds)
        self.end_game()
        shown = None  # Pista's window before the deal's game appeared
        for number, (when, script, changes) in enumerate(deals_to_play):
            self.start_game(when)
            if self.companion is None:
                self.companion = Companion(self.options.pista, self.options.launcher,
                                           f"{FIXED_DATE} {deals_to_play[0][0]}")
                print(f"Pista started {self.companion.how}", flush=True)
                self.pista = watch(self.companion.rect())
            if overlap(screen.frame_rectangle(self.game.window), self.pista.rect):
                sys.exit(f"Pista's window {self.pista.rect} overlaps the game's: a larger screen "
                         f"is needed")
            if not settle(self.pista, START_STILL_S, START_TIMEOUT_S, shown):
                sys.exit("Pista's window never stood still with the new game on the screen")
            pista_pid = pid_of(self.companion.window, "Pista")
            busy_from, ticks = time.monotonic(), cpu_ticks(pista_pid)
            done = self.play_deal(when, script, changes)
            self.busy_seconds += time.monotonic() - busy_from
            self.busy_ticks += cpu_ticks(pista_pid) - ticks
            self.clicks += done
            print(f"deal at {when}: {len(done)} clicks, {sum(c.expected_change for c in done)} of "
                  f"them change the table", flush=True)
            if number + 1 < len(deals_to_play):
                shown = self.pista.look()
                self.end_game()
                settle(self.pista, START_STILL_S, START_TIMEOUT_S, shown)
                shown = self.pista.look()

    def click(self, pile, change):
        still_for(self.rng.uniform(*BETWEEN_CLICKS_S), self.table, self.pista)
        corner = STOCK if pile == "S" else WASTE
        point = (self.game.origin[0] + corner[0] + PILE_CENTRE[0],
                 self.game.origin[1] + corner[1] + PILE_CENTRE[1])
        return measure_click(self.pointer, point, self.rng.uniform(*HOLD_SECONDS), self.table,
                             self.pista, change, self.cost)

    def report_latency(self):
        measured = [c for c in self.clicks if c.expected_change]
        nothing = [c for c in self.clicks if not c.expected_change]
        if measured:
            print(f"{len(measured)} clicks that change the table; from the X server having the "
                  f"button's release (held {1000 * HOLD_SECONDS[0]:.0f}-"
                  f"{1000 * HOLD_SECONDS[1]:.0f} ms):")
            print(f"  to Pista's window first changed: "
                  f"{figures([c.since_release(c.pista) for c in measured])} "
                  f"({sum(c.pista is None for c in measured)} never changed within "
                  f"{1000 * PISTA_TIMEOUT_S:.0f} ms)")
            for miss in (c for c in measured if c.pista is None):
                print(f"    never: {miss.label}, held {1000 * (miss.released - miss.pressed):.0f} "
                      f"ms, the table changed {1000 * miss.since_release(miss.table):.0f} ms after "
                      f"the release")
            print(f"  to Pista's window settled (then unchanged {1000 * STILL_S:.0f} ms): "
                  f"{figures([c.since_release(c.settled) for c in measured])}")
            print(f"  to the game's table first changed: "
                  f"{figures([c.since_release(c.table) for c in measured])}")
            print(f"the game's redraw, from the press to its table first changed: "
                  f"{figures([c.table - c.pressed for c in measured])}")
            alone = [c for c in self.alone if c.expected_change]
            print(f"  the same with the game alone, no Pista running (the first deal, "
                  f"{len(alone)} clicks): {figures([c.table - c.pressed for c in alone])}")
            print(f"the game's whole redraw, from the press to its table's last change: "
                  f"{figures([c.table_settled - c.pressed for c in measured])}")
            print(f"  the same with the game alone: "
                  f"{figures([c.table_settled - c.pressed for c in alone])}")
            print(f"Pista's part, from the game's table changed to Pista's window changed: "
                  f"{figures([None if c.pista is None else c.pista - c.table for c in measured])}")
            settled = [None if c.pista is None else c.settled - c.table for c in measured]
            print(f"  the same to Pista's window settled: {figures(settled)}")
            # The advice can stand only once the table does: from the game's last change.
            after_table = [None if c.pista is None else c.settled - c.table_settled for c in measured]
            print(f"  from the game's table's last change to Pista's window settled: "
                  f"{figures(after_table)}")
        print(f"{len(nothing)} clicks that the rules answer with nothing, watched "
              f"{1000 * NOTHING_WATCH_S:.0f} ms each and left out of the figures: the table "
              f"changed after {sum(c.table is not None for c in nothing)}, Pista's window after "
              f"{sum(c.pista is not None for c in nothing)}")
        print(f"{len(self.disagreed)} clicks where the screen and the rules disagreed, in no figure"
              + "".join(f"\n  {line}" for line in self.disagreed))
        print(f"one look (the figures' resolution): {self.cost.said()}")
        print(f"Pista while the deals were played: "
              f"{share_of_core(self.busy_ticks, self.busy_seconds)} of a core over "
              f"{self.busy_seconds:.0f} s", flush=True)

    def idle(self, seconds):
        """Processor time, in % of a core, of the game, of Pista when it runs and of the prefix's
        Wine server, which serves both their requests, while nothing is touched."""
        still_for(STILL_S, self.table, self.pista)
        watched = {"the game": pid_of(self.game.window, "the game")}
        if self.companion:
            watched["Pista"] = pid_of(self.companion.window, "Pista")
        server = wine_server_pid()
        if server:
            watched["the prefix's Wine server"] = server
        before = {name: cpu_ticks(pid) for name, pid in watched.items()}
        start = time.monotonic()
        time.sleep(seconds)
        took = time.monotonic() - start
        shares = [f"{name} {share_of_core(cpu_ticks(pid) - before[name], took)}"
                  for name, pid in watched.items()]
        return (f"nothing touched for {took:.0f} s, in % of a core: {', '.join(shares)}"
                + ("" if server else " (the prefix's Wine server not found)"))

    def report_idle(self, seconds):
        print(f"idle beside Pista, {self.idle(seconds)}", flush=True)
        print(f"idle, the game alone (after its first deal), {self.idle_alone}", flush=True)

    def report_memory(self):
        pids = {"Pista.exe": pid_of(self.companion.window, "Pista"),
                "Solitario.exe": pid_of(self.game.window, "the game")}
        kib = {name: (status_kib(pid, "VmRSS"), status_kib(pid, "VmHWM"))
               for name, pid in pids.items()}
        for name, pid in pids.items():
            print(f"{name}: at its peak {kib[name][1]} KiB, "
                  f"now {memory_by_mapping(pid, name[:-4])}")
        print(f"Pista.exe less Solitario.exe: {kib['Pista.exe'][0] - kib['Solitario.exe'][0]} KiB "
              f"resident now, {kib['Pista.exe'][1] - kib['Solitario.exe'][1]} KiB at the peaks")

    def end(self):
        if self.game:
            self.end_game()
        if self.pista:
            self.pista.close()
        if self.companion:
            self.companion.end()


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("game", type=arguments.existing_file)
    parser.add_argument("pista", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    parser.add_argument("--deals", type=arguments.positive_int, default=4)
    parser.add_argument("--clicks", type=arguments.positive_int, default=80,
                        help="clicks a deal, at most its shortest win but the last click")
    parser.add_argument("--idle-seconds", type=arguments.positive_number, default=60.0)
    parser.add_argument("--seed", type=arguments.whole_number, default=1)
    options = parser.parse_args()
    Game.launcher = options.launcher
    Game.managed = False

    print(f"before: {load_average()}", flush=True)
    to_play = deals(options.replay, options.deals, options.clicks)
    run = Run(options, random.Random(options.seed))
    try:
        run.play(to_play)
        run.report_latency()
        run.report_idle(options.idle_seconds)
        run.report_memory()
    finally:
        run.end()
    print(f"after: {load_average()}")


if __name__ == "__main__":
    main()
