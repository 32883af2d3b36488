#!/usr/bin/env python3
"""Plays the built game as a person would: the pointer moved onto a pile, the button pressed,
held and released (real X input through xdotool); what happened is read from the screen itself
(GetImage on the root window), and prompts are answered with the mouse.

usage: play_test.py GAME_EXE --cards DIR --replay REPLAY [--window-manager WM --prefix DIR]
                    [--screenshot PNG]

DIR holds the card pictures as the build renders them, <code>.bmp; REPLAY is the headless replay
tool of the native build, which gives the deal of a time of day and the clicks that lose or win
it. Without --window-manager the game runs in the test command's prefix with unmanaged windows;
with it, that window manager is started on the display and the game runs in --prefix, a prefix
that leaves its windows to the window manager, as a player's does.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import time
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen  # noqa: E402

CAPTION = "^Solitario Brevan$"
TABLE_GREEN = (0, 166, 0)
PALE_YELLOW = (255, 255, 128)
BLACK = (0, 0, 0)
CLIENT_SIZE = (747, 465)
STOCK = (38, 283)  # client-area pixel of each pile's top-left corner
WASTE = (152, 284)
FOUNDATIONS = [(38, 24), (152, 24), (266, 24), (380, 24)]
PILE_CENTRE = (50, 70)
CARD_SIZE = (100, 139)
BMP_FILE_HEADER_BYTES = 14
BMP_INFO_HEADER_BYTES = 40
HOLD_SECONDS = (0.05, 0.15)  # how long a person holds the button down
PAUSE_SECONDS = 0.03  # between one click's release and the next move
PROMPT_LINES = 3
# The lines of each prompt, widest first: "Quieres volverlo a intentar?", "Solitario Incompleto ...",
# "Lo Sentimos !!!"; and "Solitario finalizado con exito ...", "Quieres volver a jugar?",
# "Enhorabuena !!!".
LOSS_LINES_BY_WIDTH = [2, 0, 1]
WIN_LINES_BY_WIDTH = [0, 2, 1]
PROMPT_WAIT_SECONDS = 1.0
# A stopped clock: libfaketime starts the game at the given local time and moves it on by a
# nanosecond at each reading only, so the deal is the deal of that time. (A slowed clock, "x0.001",
# would stretch every sleep of the deal a thousandfold as well.) The Wine server is started before,
# outside the fake clock, so that its timers run on real time.
FAKE_CLOCK_STEP = "i0.000000001"
FAKETIME_LIBRARY = "libfaketimeMT.so.1"
FAKETIME_FOLDERS = ["/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/i386-linux-gnu/faketime"]
# Always clicking the waste when its card fits loses this deal in 50 clicks.
LOSS_TIME = "12:00:00.000"
# A deal that some sequence of clicks wins (the replay tool's solver finds the shortest).
WIN_TIME = "12:00:02.000"
# The system's local time and the C runtime's reading of TZ disagree in this zone, so a deal at
# a fixed clock shows which of the two the game read; 2040 is past the 32-bit time_t.
FAR_CLOCK = "2040-06-01"
FAR_CLOCK_ZONE = "<+0530>-5:30"
FIXED_DATE = "2026-12-12"

failures = []
passes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    (passes if condition else failures).append(what)
    return condition


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def game_windows():
    return xdotool("search", "--name", CAPTION)


def wait_for(condition, timeout, step=0.02):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


def click_at(x, y):
    """Moves the pointer onto screen pixel (x, y), presses, holds and releases, as a person does."""
    xdotool("mousemove", str(x), str(y))
    time.sleep(PAUSE_SECONDS)
    xdotool("mousedown", "1")
    time.sleep(random.uniform(*HOLD_SECONDS))
    xdotool("mouseup", "1")


def card_picture(cards, code):
    """The rendered picture of a card as RGB rows, top row first."""
    with open(os.path.join(cards, f"{code}.bmp"), "rb") as f:
        dib = f.read()[BMP_FILE_HEADER_BYTES:]
    width, height = CARD_SIZE
    rows = []
    for y in range(height):
        at = BMP_INFO_HEADER_BYTES + (height - 1 - y) * width * 3
        rows.append([(dib[at + 3 * x + 2], dib[at + 3 * x + 1], dib[at + 3 * x])
                     for x in range(width)])
    return rows


class Replay:
    """The native replay tool: deals and click scripts for a time of day."""

    def __init__(self, path):
        self.path = path

    def run(self, *args):
        return subprocess.run([self.path, *args], capture_output=True, text=True, check=True).stdout

    def deal(self, when):
        first = self.run("--time", when, "--clicks", "S").splitlines()[0].split()
        return [int(code) for code in first[1:]]

    def always_play(self, when):
        """The clicks of a player who plays every card that fits, and whether they win."""
        outcomes = [line for line in self.run("--time", when, "--auto").splitlines()
                    if line.startswith("outcome ")]
        clicks = "".join("W" if line.startswith("outcome played=") else "S" for line in outcomes)
        return clicks, outcomes[-1].startswith("outcome played=1 won=1")

    def solve(self, when):
        """A shortest winning script, or None when the deal cannot be won."""
        for line in self.run("--solve", "--time", when).splitlines():
            if line.startswith("clicks "):
                return line.split()[1]
        return None


class Game:
    """One run of the game: its process, its window and where its client area is on screen."""

    def __init__(self, exe, clock=None, zone=None):
        env = dict(os.environ)
        command = ["wine", exe]
        if clock:
            # libfaketime preloaded into the game itself. Its faketime wrapper would share the
            # clock through a semaphore, and a Wine process that exits with a thread inside a
            # clock reading leaves the wrapper waiting on it for ever. The library is found by
            # name, so that a 32-bit Wine loads the 32-bit one.
            env["LD_PRELOAD"] = FAKETIME_LIBRARY
            env["LD_LIBRARY_PATH"] = ":".join(
                [*FAKETIME_FOLDERS, *filter(None, [env.get("LD_LIBRARY_PATH")])])
            env["FAKETIME"] = f"@{clock} {FAKE_CLOCK_STEP}"
            env["FAKETIME_DONT_RESET"] = "1"
            # File times stay true: with them faked, Wine takes its prefix for outdated and
            # updates it at every start.
            env["NO_FAKE_STAT"] = "1"
        if zone:
            env["TZ"] = zone
        # Only a window that was not there before belongs to this run's process.
        before = set(game_windows())
        # A session of its own, so that ending the run ends the game and not only its wrapper.
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        windows = wait_for(lambda: [w for w in game_windows()
                                    if w not in before and screen.window_rectangle(w)], 30, 0.05)
        if not windows:
            self.end()
            raise SystemExit("the game's window never appeared")
        self.window = windows[0]
        self.known = before | {self.window}
        # Wine pushes pixels to the screen lazily: wait until the table has been drawn.
        self.origin = wait_for(self._find_client, 10, 0.05)
        if not self.origin:
            self.end()
            raise SystemExit("the game's table never appeared on the screen")

    def _find_client(self):
        """The screen position of the client area's corner once the stock shows face down: the
        first table-green pixel of the window (a frame is never green)."""
        rect = screen.window_rectangle(self.window)
        if not rect:
            return None
        x, y, width, height = rect
        shot = screen.Shot(x, y, min(width, 40), min(height, 60))
        corner = next(((x + i, y + j) for j in range(shot.height) for i in range(shot.width)
                       if shot.at(x + i, y + j) == TABLE_GREEN), None)
        if not corner:
            return None
        stock = (corner[0] + STOCK[0] + PILE_CENTRE[0], corner[1] + STOCK[1] + PILE_CENTRE[1])
        return corner if screen.Shot(*stock, 1, 1).at(*stock) == PALE_YELLOW else None

    def table(self):
        return screen.Shot(*self.origin, *CLIENT_SIZE)

    def pixel(self, shot, x, y):
        return shot.at(self.origin[0] + x, self.origin[1] + y)

    def shows(self, shot, corner, picture):
        return all(self.pixel(shot, corner[0] + x, corner[1] + y) == colour
                   for y, row in enumerate(picture) for x, colour in enumerate(row))

    def click(self, x, y):
        """Clicks client pixel (x, y) as a person does."""
        click_at(self.origin[0] + x, self.origin[1] + y)
        time.sleep(PAUSE_SECONDS)

    def click_pile(self, pile):
        self.click(pile[0] + PILE_CENTRE[0], pile[1] + PILE_CENTRE[1])

    def play(self, clicks):
        for c in clicks:
            self.click_pile(STOCK if c == "S" else WASTE)

    def prompt(self, timeout):
        """The first new window of this run's caption, once it is mapped."""
        found = wait_for(lambda: [w for w in game_windows()
                                  if w not in self.known and screen.window_rectangle(w)],
                         timeout, 0.02)
        return Prompt(found[0]) if found else None

    def alive(self):
        return self.process.poll() is None

    def exit_code(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.end()
            return None

    def end(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


class Prompt:
    """A message box as the screen shows it. The box's face is its most common colour; text is
    dark on that face; a push button's edge is a long run of non-face pixels along one row."""

    DARK = 90  # no channel above this: text or a black edge
    LIGHT_FACE = 600  # a face colour's channel sum at least this: grey to white, not black
    BUTTON_MIN_WIDTH = 40
    TEXT_ROW_FACE_SHARE = 0.6  # a text row is mostly face; a caption row is not face at all

    def __init__(self, window):
        self.window = window
        self.read()

    def read(self):
        self.rect = screen.window_rectangle(self.window)
        self.face, self.lines, self.buttons, self.widths = None, [], [], []
        if not self.rect:
            return
        x, y, width, height = self.rect
        rows = screen.Shot(x, y, width, height).rows()
        self.face = Counter(p for row in rows for p in row).most_common(1)[0][0]
        if sum(self.face) < self.LIGHT_FACE:
            return
        edges = [(j, self._runs([p != self.face for p in row])) for j, row in enumerate(rows)]
        button_rows = [(j, runs) for j, runs in edges
                       if len([r for r in runs if r[1] - r[0] >= self.BUTTON_MIN_WIDTH]) == 2
                       and j > height // 3]
        if button_rows:
            top, bottom = button_rows[0][0], button_rows[-1][0]
            runs = [r for r in button_rows[0][1] if r[1] - r[0] >= self.BUTTON_MIN_WIDTH]
            self.buttons = [(x + (a + b) // 2, y + (top + bottom) // 2) for a, b in runs]
        text_end = button_rows[0][0] if button_rows else height
        text_rows = [any(max(p) <= self.DARK for p in row)
                     and sum(p == self.face for p in row) >= self.TEXT_ROW_FACE_SHARE * width
                     for row in rows[:text_end]]
        self.lines = [(y + a, y + b) for a, b in self._runs(text_rows)]
        # How wide each line is drawn: the span of its dark pixels.
        self.widths = []
        for a, b in self._runs(text_rows):
            dark = [i for row in rows[a:b] for i, p in enumerate(row) if max(p) <= self.DARK]
            self.widths.append(max(dark) - min(dark) + 1)

    @staticmethod
    def _runs(flags):
        runs, start = [], None
        for i, flag in enumerate(flags + [False]):
            if flag and start is None:
                start = i
            elif not flag and start is not None:
                runs.append((start, i))
                start = None
        return runs

    def readable(self):
        return len(self.lines) == PROMPT_LINES and len(self.buttons) == 2

    def lines_by_width(self):
        """The line numbers, widest line first: the texts' shapes tell the prompts apart."""
        return sorted(range(len(self.widths)), key=lambda i: -self.widths[i])

    def describe(self):
        return (f"face {self.face}, {len(self.lines)} text lines, {len(self.buttons)} buttons"
                if self.rect else "not on screen")

    def answer(self, button):
        """Clicks Yes (0) or No (1) as a person does."""
        click_at(*self.buttons[button])


YES, NO = 0, 1


def fresh_table(game):
    shot = game.table()
    centre = PILE_CENTRE
    empty = all(game.pixel(shot, p[0] + centre[0], p[1] + centre[1]) == TABLE_GREEN
                for p in FOUNDATIONS + [WASTE])
    return empty and game.pixel(shot, STOCK[0] + centre[0], STOCK[1] + centre[1]) == PALE_YELLOW


def prompt_as_seen(game, where, what, lines_by_width):
    """Waits for the prompt and checks what a player sees of it; returns it when readable."""
    prompt = game.prompt(5)
    if not check(prompt is not None, f"{where}: the {what} prompt opens"):
        return None
    start = time.monotonic()
    wait_for(lambda: (prompt.read(), prompt.readable())[1], 2)
    shown_after = time.monotonic() - start
    if not check(prompt.readable(), f"{where}: the {what} prompt shows its three lines of text "
                                    f"and two buttons on the screen ({prompt.describe()}, "
                                    f"{shown_after:.2f} s after it opened)"):
        return None
    check(prompt.lines_by_width() == lines_by_width,
          f"{where}: its lines have the shapes of the {what} prompt's text "
          f"(widths {prompt.widths} pixels)")
    time.sleep(PROMPT_WAIT_SECONDS)
    prompt.read()
    check(game.alive() and prompt.readable(),
          f"{where}: a second later the game still runs and the prompt still waits")
    return prompt


def loss_then_yes_then_no(exe, replay, cards, where):
    """Loses the deal of LOSS_TIME, answers Yes, loses the same deal again, answers No."""
    deal = replay.deal(LOSS_TIME)
    clicks, won = replay.always_play(LOSS_TIME)
    check(not won, f"{where}: the replay tool loses the deal of {LOSS_TIME} by always playing")
    game = Game(exe, f"{FIXED_DATE} {LOSS_TIME[:8]}")
    try:
        game.play(clicks[:1])
        second = card_picture(cards, deal[1])
        check(bool(wait_for(lambda: game.shows(game.table(), WASTE, second), 3)),
              f"{where}: the first stock click shows row 2 of the deal of {LOSS_TIME}")
        game.play(clicks[1:])
        prompt = prompt_as_seen(game, where, "loss", LOSS_LINES_BY_WIDTH)
        if not prompt:
            return
        prompt.answer(YES)
        check(bool(wait_for(lambda: not screen.window_rectangle(prompt.window), 3)),
              f"{where}: Yes closes the prompt")
        check(bool(wait_for(lambda: fresh_table(game), 5)),
              f"{where}: after Yes the table is fresh: empty foundations and waste, stock face down")
        # The clock has barely moved, so the new game has the same deal.
        game.known |= {prompt.window}
        game.play(clicks)
        prompt = prompt_as_seen(game, where, "second loss", LOSS_LINES_BY_WIDTH)
        if not prompt:
            return
        prompt.answer(NO)
        check(game.exit_code() == 0, f"{where}: No at the prompt ends the program with exit code 0")
    finally:
        game.end()


def win_then_no(exe, replay, cards, where):
    """Wins the deal of WIN_TIME with the solver's clicks and answers No at the win prompt."""
    clicks = replay.solve(WIN_TIME)
    if not check(clicks is not None, f"{where}: the solver finds a winning script for {WIN_TIME}"):
        return
    game = Game(exe, f"{FIXED_DATE} {WIN_TIME[:8]}")
    try:
        game.play(clicks)
        kings = [card_picture(cards, 100 * suit + 12) for suit in range(1, 5)]
        shot = game.table()
        check(all(game.shows(shot, pile, king) for pile, king in zip(FOUNDATIONS, kings)),
              f"{where}: after {len(clicks)} clicks every foundation shows its king")
        prompt = prompt_as_seen(game, where, "win", WIN_LINES_BY_WIDTH)
        if not prompt:
            return
        prompt.answer(NO)
        check(game.exit_code() == 0,
              f"{where}: No at the win prompt ends the program with exit code 0")
    finally:
        game.end()


def deal_at_far_clock(exe, replay, cards):
    """In 2040, at noon local time in a zone that only the system's clock reads right, the first
    stock click shows row 2 of the noon deal."""
    deal = replay.deal(LOSS_TIME)
    game = Game(exe, f"{FAR_CLOCK} {LOSS_TIME[:8]}", FAR_CLOCK_ZONE)
    try:
        game.click_pile(STOCK)
        second = card_picture(cards, deal[1])
        check(bool(wait_for(lambda: game.shows(game.table(), WASTE, second), 5, 0.1)),
              f"in {FAR_CLOCK[:4]} at noon local time the first stock click shows card "
              f"{deal[1]}, row 2 of the deal of {LOSS_TIME}")
    finally:
        game.end()


def close_by(exe, how):
    game = Game(exe)
    try:
        if how == "close box":
            # The close button at the right of the caption that Wine draws itself.
            x, y, width, _ = screen.window_rectangle(game.window)
            click_at(x + width - 15, y + 11)
        else:
            game.click(10, 10)  # the green background: the window is active, nothing is played
            # Pressed through the X server as a person would, released even if the window goes.
            xdotool("key", "alt+F4")
        check(game.exit_code() == 0, f"the {how} ends the program with exit code 0")
    finally:
        game.end()


def screenshot(exe, replay, path):
    """The picture of the README: a game some way in."""
    clicks, _ = replay.always_play(WIN_TIME)
    game = Game(exe, f"{FIXED_DATE} {WIN_TIME[:8]}")
    try:
        game.play(clicks[:60])
        time.sleep(0.5)
        x, y = game.origin
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}+{x}+{y}", "+repage", path], check=True)
    finally:
        game.end()


def start_window_manager(name):
    manager = subprocess.Popen([name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # A window manager announces itself by owning the screen's WM_S0 selection.
    owner = wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                            capture_output=True, text=True).stdout.count("#"), 10,
                     0.1)
    if not owner:
        manager.kill()
        raise SystemExit(f"{name} did not start")
    return manager


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--cards", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--window-manager")
    parser.add_argument("--prefix")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    random.seed(1)
    replay = Replay(args.replay)
    if args.prefix:
        os.environ["WINEPREFIX"] = os.path.abspath(args.prefix)
    # Keys left down in the X server by an earlier program would answer a prompt by themselves.
    check(not screen.keys_down(), "no key is held down before the game starts")
    # One Wine server for the run, started outside any fake clock; a fresh one, so that no key
    # state of an earlier run carries over.
    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    manager = start_window_manager(args.window_manager) if args.window_manager else None
    try:
        if args.screenshot:
            screenshot(args.exe, replay, args.screenshot)
            return 0
        where = f"under {args.window_manager}" if manager else "unmanaged"
        loss_then_yes_then_no(args.exe, replay, args.cards, where)
        win_then_no(args.exe, replay, args.cards, where)
        if not manager:
            close_by(args.exe, "close box")
            close_by(args.exe, "Alt+F4")
            deal_at_far_clock(args.exe, replay, args.cards)
        check(not screen.keys_down(), "no key is left held down")
    finally:
        if manager:
            manager.terminate()
            manager.wait()
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
