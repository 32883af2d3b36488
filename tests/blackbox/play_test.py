#!/usr/bin/env python3
"""Plays the built game as a person would: real X input through xdotool, pixels from screen
captures. Runs under the test command's Wine prefix and Xvfb display.

usage: play_test.py GAME_EXE --cards DIR [--screenshot PNG]

DIR holds the card pictures as the build renders them, <code>.bmp.
"""
import argparse
import os
import subprocess
import sys
import time

CAPTION = "^Solitario Brevan$"
CONVERT = "/usr/bin/convert"
TABLE_GREEN = (0, 166, 0)
PALE_YELLOW = (255, 255, 128)
BLACK = (0, 0, 0)
CLIENT_SIZE = (747, 465)
STOCK = (38, 283)  # client-area pixel of each pile's top-left corner
WASTE = (152, 284)
FOUNDATIONS = [(38, 24), (152, 24), (266, 24), (380, 24)]
PILE_CENTRE = (50, 70)
MAX_CLICKS = 3000
CARD_SIZE = (100, 139)
BMP_FILE_HEADER_BYTES = 14
# A clock long past 2038, stopped at noon local time: libfaketime reads the date in the TZ zone
# and moves it on by a nanosecond at each reading only. In this zone the system's local time and
# the C runtime's reading of TZ disagree, so the deal shows which clock the game read.
FIXED_CLOCK = ["faketime", "-f", "@2040-06-01 12:00:00 i0.000000001"]
FIXED_CLOCK_ZONE = "<+0530>-5:30"
# Row 2 of the deal of 12:00:00.000 (tests/core/deal_reference.py): the first stock click shows it.
NOON_SECOND_CARD = 105

failures = []
passes = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    (passes if condition else failures).append(what)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def game_windows():
    return xdotool("search", "--name", CAPTION)


def wait_for(condition, timeout, step=0.02):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


class Capture:
    """One screen capture of a window, as RGB rows."""

    def __init__(self, window):
        xwd = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True).stdout
        ppm = subprocess.run([CONVERT, "xwd:-", "-depth", "8", "ppm:-"], input=xwd,
                             capture_output=True).stdout
        # P6, width, height, maximum, then the pixels; "#" lines are comments (the window's name).
        header, at = [], 0
        while len(header) < 4 and at < len(ppm):
            end = ppm.find(b"\n", at)
            line = ppm[at:end if end >= 0 else len(ppm)]
            at = end + 1 if end >= 0 else len(ppm)
            if not line.startswith(b"#"):
                header += line.split()
        self.origin = None
        if len(header) < 4:  # the window is not mapped (yet, or any more)
            self.width = self.height = 0
            return
        self.width, self.height = int(header[1]), int(header[2])
        self.pixels = ppm[at:]
        # The client area's corner is the first table-green pixel: the frame is never green.
        for y in range(min(self.height, 60)):
            for x in range(min(self.width, 30)):
                if self.at(x, y) == TABLE_GREEN:
                    self.origin = (x, y)
                    break
            if self.origin:
                break

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def client(self, x, y):
        return self.at(self.origin[0] + x, self.origin[1] + y)

    def save(self, window, path):
        subprocess.run(f"xwd -silent -id {window} | {CONVERT} xwd:- {path}", shell=True, check=True)


def click(window, capture, x, y):
    xdotool("mousemove", "--window", window, str(capture.origin[0] + x), str(capture.origin[1] + y),
            "click", "--delay", "0", "1")


def launch(exe, clock=(), env=None):
    # Only a window that was not there before belongs to this run's process.
    before = set(game_windows())
    process = subprocess.Popen([*clock, "wine", exe], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    windows = wait_for(lambda: [w for w in game_windows() if w not in before], 30)
    if not windows:
        process.kill()
        raise SystemExit("the game's window never appeared")
    window = windows[0]
    capture = wait_for(lambda: (lambda c: c if c.origin else None)(Capture(window)), 10)
    return process, window, capture


def exit_code(process, timeout=15):
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        return None


def play_until_prompt(exe, screenshot):
    process, window, capture = launch(exe)
    # Wine pushes pixels to the screen lazily: wait until the first picture has arrived.
    stock_centre = (STOCK[0] + PILE_CENTRE[0], STOCK[1] + PILE_CENTRE[1])
    capture = wait_for(lambda: (lambda c: c if c.origin and c.client(*stock_centre) != TABLE_GREEN
                                else None)(Capture(window)), 10) or capture
    check(capture.width - 2 * capture.origin[0] == CLIENT_SIZE[0], "client area is 747 pixels wide")
    check(capture.client(*stock_centre) == PALE_YELLOW,
          "the stock starts face down")
    check(capture.client(STOCK[0], STOCK[1] + PILE_CENTRE[1]) == BLACK, "the stock has its outline")
    for pile in FOUNDATIONS + [WASTE]:
        check(capture.client(pile[0] + PILE_CENTRE[0], pile[1] + PILE_CENTRE[1]) == TABLE_GREEN,
              f"the pile at {pile} starts empty")

    click(window, capture, STOCK[0] + PILE_CENTRE[0], STOCK[1] + PILE_CENTRE[1])
    waste_centre = (WASTE[0] + PILE_CENTRE[0], WASTE[1] + PILE_CENTRE[1])
    turned = wait_for(lambda: Capture(window).client(*waste_centre) != TABLE_GREEN, 5)
    check(bool(turned), "a stock click shows a card on the waste")

    # As a player would: try the waste card, then turn more cards, until the game asks.
    prompt = None
    for clicks in range(MAX_CLICKS):
        pile = WASTE if clicks % 2 == 0 else STOCK
        click(window, capture, pile[0] + PILE_CENTRE[0], pile[1] + PILE_CENTRE[1])
        if clicks == 40 and screenshot:
            capture.save(window, screenshot)
        prompt = wait_for(lambda: [w for w in game_windows() if w != window], 0.03, 0.01)
        if prompt or process.poll() is not None:
            break
    check(bool(prompt), f"the game ends with a prompt (after {clicks + 1} clicks)")
    if not prompt:
        print("process ended:", process.poll(), flush=True)
    if prompt:
        xdotool("key", "--window", prompt[0], "n")
    check(exit_code(process) == 0, "No at the prompt ends the program with exit code 0")


def card_picture(cards, code):
    """The rendered picture of a card as RGB rows, top row first."""
    with open(os.path.join(cards, f"{code}.bmp"), "rb") as f:
        dib = f.read()[BMP_FILE_HEADER_BYTES:]
    width, height = CARD_SIZE
    rows = []
    for y in range(height):
        at = 40 + (height - 1 - y) * width * 3
        rows.append([(dib[at + 3 * x + 2], dib[at + 3 * x + 1], dib[at + 3 * x])
                     for x in range(width)])
    return rows


def deal_at_fixed_clock(exe, cards):
    env = dict(os.environ, TZ=FIXED_CLOCK_ZONE, FAKETIME_DONT_RESET="1")
    process, window, capture = launch(exe, FIXED_CLOCK, env)
    stock_centre = (STOCK[0] + PILE_CENTRE[0], STOCK[1] + PILE_CENTRE[1])
    capture = wait_for(lambda: (lambda c: c if c.origin and c.client(*stock_centre) == PALE_YELLOW
                                else None)(Capture(window)), 10) or capture
    click(window, capture, *stock_centre)
    expected = card_picture(cards, NOON_SECOND_CARD)

    def waste_shows_card(c):
        return c.origin and all(c.client(WASTE[0] + x, WASTE[1] + y) == pixel
                                for y, row in enumerate(expected) for x, pixel in enumerate(row))
    shown = wait_for(lambda: waste_shows_card(Capture(window)), 5, 0.1)
    check(bool(shown), f"in 2040 at noon local time the first stock click shows card "
                       f"{NOON_SECOND_CARD}, as the deal of 12:00:00.000")
    process.kill()
    process.wait()
    subprocess.run(["wineserver", "-k"])


def close_by(exe, how):
    process, window, capture = launch(exe)
    if how == "close box":
        # The close button at the right of the caption that Wine draws itself.
        xdotool("mousemove", "--window", window, str(capture.width - 15), "11", "click", "1")
    else:
        xdotool("mousemove", "--window", window, str(capture.origin[0] + 10),
                str(capture.origin[1] + 10), "click", "1")
        xdotool("key", "--window", window, "alt+F4")
    check(exit_code(process) == 0, f"the {how} ends the program with exit code 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--cards", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    # A fresh Wine server: key states left by an earlier run's Alt+F4 would otherwise carry over.
    subprocess.run(["wineserver", "-w"])
    play_until_prompt(args.exe, args.screenshot)
    close_by(args.exe, "close box")
    close_by(args.exe, "Alt+F4")
    subprocess.run(["wineserver", "-w"])
    deal_at_fixed_clock(args.exe, args.cards)
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
