#!/usr/bin/env python3
"""Plays the built game as a person would: the pointer moved onto a pile, the button pressed,
held and released (real X input through xdotool); what happened is read from the screen itself
(GetImage on the root window), and prompts are answered with the mouse.

usage: play_test.py GAME_EXE --launcher LAUNCHER --cards DIR --replay REPLAY
                    [--window-manager WM --prefix DIR] [--screenshot PNG]

DIR holds the card pictures as the build renders them, <code>.bmp; REPLAY is the headless replay
tool of the native build, which gives the deal of a time of day and the clicks that lose or win
it. LAUNCHER starts the game with its clock stopped at the time of a deal: it points the game's
own import of GetLocalTime at a fixed time (no library is preloaded, so it works alike for the
32-bit game under wine32 and the 64-bit build under wine64, and leaves nothing on the machine). Without --window-manager the game runs in the test command's prefix with unmanaged windows;
with it, that window manager is started on the display and the game runs in --prefix, a prefix
that leaves its windows to the window manager, as a player's does.
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testkit"))
import screen  # noqa: E402
from checks import check, failures, passes  # noqa: E402
from game_driver import (CLIENT_SIZE, FOUNDATIONS, NO, PALE_YELLOW, PILE_CENTRE,  # noqa: E402
                         STOCK, TABLE_GREEN, WASTE, YES, Game, click_at, close_box, wait_for,
                         xdotool)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

BLACK = (0, 0, 0)
CARD_SIZE = (100, 139)
BMP_FILE_HEADER_BYTES = 14
BMP_INFO_HEADER_BYTES = 40
# The lines of each prompt, widest first: "Quieres volverlo a intentar?", "Solitario Incompleto ...",
# "Lo Sentimos !!!"; and "Solitario finalizado con exito ...", "Quieres volver a jugar?",
# "Enhorabuena !!!".
LOSS_LINES_BY_WIDTH = [2, 0, 1]
WIN_LINES_BY_WIDTH = [0, 2, 1]
PROMPT_WAIT_SECONDS = 1.0
# Always clicking the waste when its card fits loses this deal in 50 clicks.
LOSS_TIME = "12:00:00.000"
# A deal that some sequence of clicks wins: the solver's shortest script for it is 148 clicks
# long, the fewest of the first five seconds after noon. Its milliseconds are not 0, so that a
# stopped clock that lost them would deal another game (12:00:03.000 takes 203 clicks).
WIN_TIME = "12:00:03.678"
WIN_CLICKS = 148
# The README's picture: the deal of this time some way in.
SCREENSHOT_TIME = "12:00:02.000"
# The date the stopped clock shows; the deal depends on the time of day only.
FIXED_DATE = "2026-12-12"
# A point of the green table that no pile covers.
BACKGROUND = (10, 10)
# The window managers whose frames the driver's close box is measured for.
WINDOW_MANAGERS = ["openbox", "fluxbox"]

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


def still_waits(game, prompt, where, what):
    """The prompt is still on top, readable, and the game still runs."""
    wait_for(lambda: (prompt.read(), prompt.readable())[1], 2)
    return check(game.alive() and prompt.readable(),
                 f"{where}: after {what} the game still runs and the prompt is still on top "
                 f"({prompt.describe()})")


def loss_then_yes_then_no(exe, replay, cards, where):
    """Loses the deal of LOSS_TIME with a double click on the stock at the end, answers Yes;
    loses it again, clicks the main window's close box while the prompt is up, answers No."""
    deal = replay.deal(LOSS_TIME)
    clicks, won = replay.always_play(LOSS_TIME)
    check(not won and clicks.endswith("S"),
          f"{where}: the replay tool loses the deal of {LOSS_TIME} by always playing, "
          f"on a stock click")
    game = Game(exe, f"{FIXED_DATE} {LOSS_TIME}")
    try:
        game.play(clicks[:1])
        second = card_picture(cards, deal[1])
        check(bool(wait_for(lambda: game.shows(game.table(), WASTE, second), 3)),
              f"{where}: the first stock click shows row 2 of the deal of {LOSS_TIME}")
        game.play(clicks[1:-1])
        # The losing click made twice: the second press lands while the prompt opens.
        game.double_click_pile(STOCK)
        prompt = prompt_as_seen(game, where, "loss (after a double click)", LOSS_LINES_BY_WIDTH)
        if not prompt:
            return
        prompt.answer(YES)
        check(bool(wait_for(lambda: not screen.window_rectangle(prompt.window), 3)),
              f"{where}: Yes closes the prompt")
        check(bool(wait_for(lambda: fresh_table(game), 5)),
              f"{where}: after Yes the table is fresh: empty foundations and waste, stock face down")
        # The clock stands still, so the new game has the same deal.
        game.known |= {prompt.window}
        game.play(clicks)
        prompt = prompt_as_seen(game, where, "second loss", LOSS_LINES_BY_WIDTH)
        if not prompt:
            return
        # A click on the table, then on the main window's close box, while the prompt is up.
        game.click(*BACKGROUND)
        still_waits(game, prompt, where, "a click on the table")
        click_at(*close_box(game))
        if not still_waits(game, prompt, where, "a click on the main window's close box"):
            return
        prompt.answer(NO)
        check(game.exit_code() == 0, f"{where}: No at the prompt ends the program with exit code 0")
    finally:
        game.end()


def win_then_no(exe, replay, cards, where):
    """Wins the deal of WIN_TIME with the solver's clicks, the last one a double click on the
    waste, and answers No at the win prompt."""
    clicks = replay.solve(WIN_TIME)
    if not check(clicks is not None and clicks.endswith("W") and len(clicks) == WIN_CLICKS,
                 f"{where}: the solver finds a winning script of {WIN_CLICKS} clicks for {WIN_TIME} "
                 f"({len(clicks) if clicks else 'no'} clicks)"):
        return
    game = Game(exe, f"{FIXED_DATE} {WIN_TIME}")
    try:
        game.play(clicks[:-1])
        game.double_click_pile(WASTE)
        prompt = prompt_as_seen(game, where, "win (after a double click on the last card)",
                                WIN_LINES_BY_WIDTH)
        kings = [card_picture(cards, 100 * suit + 12) for suit in range(1, 5)]
        shot = game.table()
        check(all(game.shows(shot, pile, king) for pile, king in zip(FOUNDATIONS, kings)),
              f"{where}: after {len(clicks)} clicks every foundation shows its king")
        if not prompt:
            return
        prompt.answer(NO)
        check(game.exit_code() == 0,
              f"{where}: No at the win prompt ends the program with exit code 0")
    finally:
        game.end()


def close_by(exe, how, where):
    game = Game(exe)
    try:
        if how == "close box":
            click_at(*close_box(game))
        else:
            game.click(*BACKGROUND)  # the window is active, nothing is played
            # Pressed through the X server as a person would, released even if the window goes.
            xdotool("key", "alt+F4")
        check(game.exit_code() == 0, f"{where}: the {how} ends the program with exit code 0")
    finally:
        game.end()


def screenshot(exe, replay, path):
    """The picture of the README: a game some way in."""
    clicks, _ = replay.always_play(SCREENSHOT_TIME)
    game = Game(exe, f"{FIXED_DATE} {SCREENSHOT_TIME}")
    try:
        game.play(clicks[:60])
        time.sleep(0.5)
        x, y = game.origin
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}+{x}+{y}", "+repage", path], check=True)
    finally:
        game.end()


def start_window_manager(name, home):
    """Starts a window manager in a session of its own, with `home` as its home folder: it
    writes its settings and caches there and not into the user's. Fluxbox is told to leave the
    root window alone: setting its wallpaper fails on a bare display and opens a message window."""
    if name == "fluxbox":
        settings = os.path.join(home, ".fluxbox")
        os.makedirs(settings)
        with open(os.path.join(settings, "overlay"), "w") as f:
            f.write("background: none\n")
        with open(os.path.join(settings, "init"), "w") as f:
            f.write(f"session.styleOverlay: {os.path.join(settings, 'overlay')}\n")
    manager = subprocess.Popen([name], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               env={**os.environ, "HOME": home}, start_new_session=True)
    # A window manager announces itself by owning the screen's WM_S0 selection.
    owner = wait_for(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                            capture_output=True, text=True).stdout.count("#"), 10,
                     0.1)
    if not owner:
        stop_window_manager(manager)
        raise SystemExit(f"{name} did not start")
    return manager


def stop_window_manager(manager):
    """Ends the window manager and whatever it started."""
    try:
        os.killpg(manager.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    manager.wait()


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("exe", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--cards", required=True, type=arguments.existing_folder)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    parser.add_argument("--window-manager", choices=WINDOW_MANAGERS)
    parser.add_argument("--prefix")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    if bool(args.window_manager) != bool(args.prefix):
        parser.error("--window-manager and --prefix go together: a prefix that leaves its windows "
                     "to the window manager")
    random.seed(1)
    Game.launcher = args.launcher
    Game.managed = bool(args.window_manager)
    replay = Replay(args.replay)
    if args.prefix:
        os.environ["WINEPREFIX"] = os.path.abspath(args.prefix)
    # Keys left down in the X server by an earlier program would answer a prompt by themselves.
    check(not screen.keys_down(), "no key is held down before the game starts")
    # One Wine server for the run, started outside any fake clock; a fresh one, so that no key
    # state of an earlier run carries over.
    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    home = tempfile.TemporaryDirectory()
    manager = start_window_manager(args.window_manager, home.name) if args.window_manager else None
    try:
        if args.screenshot:
            screenshot(args.exe, replay, args.screenshot)
            return 0
        where = f"under {args.window_manager}" if manager else "unmanaged"
        loss_then_yes_then_no(args.exe, replay, args.cards, where)
        win_then_no(args.exe, replay, args.cards, where)
        close_by(args.exe, "close box", where)
        close_by(args.exe, "Alt+F4", where)
        check(not screen.keys_down(), "no key is left held down")
    finally:
        if manager:
            stop_window_manager(manager)
        home.cleanup()
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
