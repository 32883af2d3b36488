"""The black-box driver: the game started under Wine and found on the screen, clicked with real X
input through xdotool as a person clicks, and its prompts read from the screen and answered. Used by
the black-box tests and by the benchmarks that play as a player does.

Game.launcher (the clock launcher, for a game started at a fixed time) and Game.managed (whether a
window manager frames the windows) are set by the program that uses it.
"""
import os
import random
import signal
import subprocess
import time
from collections import Counter

import screen

CAPTION = "^Solitario Brevan$"
TABLE_GREEN = (0, 166, 0)
PALE_YELLOW = (255, 255, 128)
CLIENT_SIZE = (747, 465)
STOCK = (38, 283)  # client-area pixel of each pile's top-left corner
WASTE = (152, 284)
FOUNDATIONS = [(38, 24), (152, 24), (266, 24), (380, 24)]
PILE_CENTRE = (50, 70)
HOLD_SECONDS = (0.05, 0.15)  # how long a person holds the button down
PAUSE_SECONDS = 0.03  # between one click's release and the next move
PROMPT_LINES = 3
# The centre of the close box, from the top-right corner of the window's frame: of the caption
# that Wine draws itself when unmanaged, of the title bar of openbox's and fluxbox's frames.
CLOSE_BOX_FROM_TOP_RIGHT = {False: (15, 11), True: (10, 10)}
# A second click this soon after the first on the same pile arrives as a double click.
DOUBLE_CLICK_GAP_SECONDS = 0.05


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


class Game:
    """One run of the game: its process, its window and where its client area is on screen."""

    def __init__(self, exe, clock=None):
        """Starts the game; with `clock` ("YYYY-MM-DD HH:MM:SS.mmm") its clock stands at that time."""
        command = ["wine", exe]
        if clock:
            command = ["wine", Game.launcher, *clock.split(), exe]
        # Only a window that was not there before belongs to this run's process.
        before = set(game_windows())
        # A session of its own, so that ending the run ends the game and not only its wrapper.
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        windows = wait_for(lambda: [w for w in game_windows()
                                    if w not in before and screen.window_rectangle(w)], 30, 0.05)
        if not windows:
            self.end()
            raise SystemExit(f"the game's window never appeared ({' '.join(command)})")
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

    def double_click_pile(self, pile):
        """Two quick clicks on the same pixel of a pile: the second arrives as a double click."""
        x, y = self.origin[0] + pile[0] + PILE_CENTRE[0], self.origin[1] + pile[1] + PILE_CENTRE[1]
        for _ in range(2):
            xdotool("mousemove", str(x), str(y), "mousedown", "1", "mouseup", "1")
            time.sleep(DOUBLE_CLICK_GAP_SECONDS)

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
        end_process(self.process)


def end_process(process, timeout=None):
    """Ends a program started in a session of its own (start_new_session), and everything it
    started there, at once."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait(timeout)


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


def close_box(game):
    """Where the main window's close box is on the screen: at the right of the caption that Wine
    draws itself, or of the window manager's frame."""
    x, y, width, _ = screen.frame_rectangle(game.window)
    from_right, from_top = CLOSE_BOX_FROM_TOP_RIGHT[Game.managed]
    return x + width - from_right, y + from_top
