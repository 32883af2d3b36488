#!/usr/bin/env python3
"""Pista's advice as a player takes it: the game and Pista started side by side with their clocks
stopped at the time of a deal, the game clicked with real X input wherever Pista's window says,
and what Pista says read from its window on the screen (one GetImage of the root window). Pista's
--report file is read too, as a cross-check, and for the deal's time once it is found.

How the window is read, and how its advice is taken: testkit/pista_driver.py.

Cases: four winnable deals (the noon deal of 12:00:03.678 among them), each clicked only as
Pista says, to the win; four that cannot be won, where Pista says "no" (winnable 0) from the
first moment it has the deal, one of them with Pista started in the middle of the game; the won
game started again with Yes at its prompt; the game's window moved by its caption, minimised and
restored; the game closed while Pista goes on. With --window-manager the game and Pista run under
it in --prefix, a prefix that leaves windows to it: a deal that cannot be won, and the noon deal
won with its window moved, minimised and restored on the way.

usage: pista_advice_test.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY
                            [--window-manager openbox --prefix DIR] [--screenshot PNG]

With --screenshot, it only plays the noon deal some way in as Pista says and writes the whole
screen to PNG (the README's picture of the two windows side by side: on a screen of
SCREENSHOT_SIZE, the game opens in the middle and Pista's window goes to its right).

Prints one line per check, the time from the first click to the deal found on each deal, and
"N passed, M failed"; exits 1 on a failure.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "blackbox"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testkit"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
import arguments  # noqa: E402
import checks  # noqa: E402
import game_driver  # noqa: E402
import play_test  # noqa: E402
import screen  # noqa: E402
from checks import check  # noqa: E402
from game_driver import wait_for  # noqa: E402
from pista_driver import (FIXED_DATE, MIDDLE_START_CLICKS, MOST_CLICKS_TO_FIND, UNWINNABLE,  # noqa: E402
                          WINNABLE, Pista, Table, click_pile, deal_time, follow, unwinnable_deal)

# The unwinnable deal on which Pista starts only after MIDDLE_START_CLICKS clicks, its clock this
# much later.
MIDDLE_START_LATER = "12:00:30.000"
SCREENSHOT_CLICKS = 40
SCREENSHOT_SIZE = (1700, 560)
# What the picture keeps left of the game's table: its window's frame and a little of the screen.
SCREENSHOT_LEFT_MARGIN = 24
FIND_WAIT_SECONDS = 60

# Wine's own caption, unmanaged: the minimise box and the restore box of the minimised bar lie
# this far from the window's top right; the caption can be dragged this far below the top.
CAPTION_BUTTON = (51, 11)
CAPTION_GRIP = 11
MINIMISED_WIDTH = 160
MOVE_BY = (-120, -80)


def start_pair(args, when, folder, pista_clock=None):
    """Pista first, then the game, as a player who keeps Pista open starts a game: Pista sees the
    game's fresh table appear, and searches for its deal among those of the moments before."""
    pista = Pista(args.pista, args.launcher, f"{FIXED_DATE} {pista_clock or when}", folder)
    check(pista.window is not None, f"{when}: Pista's window opens")
    try:
        game = game_driver.Game(args.game, f"{FIXED_DATE} {when}")
    except BaseException:
        pista.end()
        raise
    return game, pista


def report_says(pista, wanted, timeout=5):
    return wait_for(lambda: wanted(pista.lines()), timeout, 0.01)


def winnable_deal(args, when, folder, figures, events=None):
    """Clicks only what Pista says on a deal that can be won: the game must be won."""
    game, pista = start_pair(args, when, folder)
    try:
        table = Table(args.replay, when)
        clicks, ended, found_after, found_said = follow(game, pista, table, on_click=events and events(game, pista))
        check(ended == "won", f"{when}: clicking only what Pista says wins the game in {len(clicks)} clicks "
                              f"(ended: {ended})")
        if found_after is not None:
            figures.append((when, found_after))
        return game, pista
    except BaseException:
        game.end()
        pista.end()
        raise


def drag(from_point, by):
    """Drags with the left button from a point by (dx, dy), in a few steps, as a hand does."""
    game_driver.xdotool("mousemove", str(from_point[0]), str(from_point[1]), "mousedown", "1")
    steps = 5
    for step in range(1, steps + 1):
        time.sleep(0.02)
        game_driver.xdotool("mousemove", str(from_point[0] + by[0] * step // steps),
                            str(from_point[1] + by[1] * step // steps))
    time.sleep(0.05)
    game_driver.xdotool("mouseup", "1")


def move_game(game, pista, managed):
    """The game's window dragged by its caption: Pista follows it."""
    before = screen.window_rectangle(game.window)
    frame = screen.frame_rectangle(game.window)
    drag((frame[0] + frame[2] // 2, frame[1] + CAPTION_GRIP), MOVE_BY)
    after = wait_for(lambda: (lambda r: r if r and r[:2] != before[:2] else None)(
        screen.window_rectangle(game.window)), 5, 0.05)
    if not check(after is not None, "the game's window moves when its caption is dragged"):
        return
    game.origin = (game.origin[0] + after[0] - before[0], game.origin[1] + after[1] - before[1])
    check(report_says(pista, lambda lines: lines[:1] == ["seen 1"]),
          f"the game moved by {after[0] - before[0]}, {after[1] - before[1]}: Pista sees it at its new place")


def minimise_and_restore(game, pista, managed):
    """The game minimised: Pista says it does not see the table and gives no advice; restored:
    the advice is back."""
    if managed:
        # A window manager's own iconify and its client list: asked for as a pager asks.
        game_driver.xdotool("windowminimize", game.window)
    else:
        x, y, width, _ = screen.window_rectangle(game.window)
        game_driver.click_at(x + width - CAPTION_BUTTON[0], y + CAPTION_BUTTON[1])
    check(report_says(pista, lambda lines: lines == ["seen 0"])
          and wait_for(lambda: pista.signal() == (None, None), 5, 0.01),
          f"the game minimised: Pista's window shows no advice ({pista.signal()}), its report {pista.lines()}")
    if managed:
        game_driver.xdotool("windowactivate", game.window)
    else:
        bar = wait_for(lambda: (lambda r: r if r and r[2] == MINIMISED_WIDTH else None)(
            screen.window_rectangle(game.window)), 5, 0.05)
        if bar:
            game_driver.click_at(bar[0] + bar[2] - CAPTION_BUTTON[0], bar[1] + CAPTION_BUTTON[1])
    check(report_says(pista, lambda lines: lines[:1] == ["seen 1"]),
          f"the game restored: Pista sees the table again ({pista.lines()[:2]})")


def events_at(moments, managed):
    """A click hook that moves or minimises the game at the click counts given."""
    def hook(game, pista):
        def on_click(clicks):
            action = moments.get(len(clicks))
            if action:
                time.sleep(0.2)  # the click's own advice first
                action(game, pista, managed)
        return on_click
    return hook


def restart_with_yes(game, pista, table):
    """The won game's prompt answered Yes: a new game of the same stopped clock, which Pista takes
    as a new game and finds again."""
    prompt = game.prompt(5)
    readable = prompt is not None and wait_for(lambda: (prompt.read(), prompt.readable())[1], 5, 0.05)
    if not check(readable, "the win prompt opens"):
        return
    # Over the table the prompt hides it; beside it, the four kings say the game is won.
    check(report_says(pista, lambda lines: lines in (["seen 0", "state prompt"],)
                      or (lines[:1] == ["seen 1"] and lines[2:] == ["state won"]))
          and wait_for(lambda: pista.signal()[1] is None, 5, 0.01),
          f"with the prompt up Pista says {pista.lines()} and its window advises nothing")
    prompt.answer(game_driver.YES)
    check(report_says(pista, lambda lines: lines[:2] == ["seen 1", "panel 48 0 0 0"], 10),
          f"Yes at the prompt: Pista sees a fresh table ({pista.lines()[:2]})")
    game.origin = wait_for(game._find_client, 10, 0.05) or game.origin
    played = ""
    for _ in range(MOST_CLICKS_TO_FIND):
        panel, _ = table.after(played)
        counsel = pista.advice_for(panel)
        if not counsel or deal_time(pista.lines()):
            break
        played += "W" if counsel == "waste" else "S"
        click_pile(game, game_driver.WASTE if counsel == "waste" else game_driver.STOCK)
    check(table.same_deal(pista.lines()),
          f"the new game: Pista finds the deal again after {len(played)} clicks ({deal_time(pista.lines())})")


def close_game(game, pista):
    """The game closed by its close box: Pista says it sees no game and goes on running."""
    game_driver.click_at(*game_driver.close_box(game))
    check(game.exit_code() == 0, "the game's close box ends it")
    check(report_says(pista, lambda lines: lines == ["seen 0"])
          and wait_for(lambda: pista.signal() == (None, None), 5, 0.01),
          f"the game closed: Pista says {pista.lines()}, its window no advice")
    time.sleep(0.5)
    check(pista.alive(), "Pista goes on running without the game")


def screenshot(args, folder, path):
    """The README's picture: the noon deal some clicks in, Pista's advice on the screen."""
    game, pista = start_pair(args, WINNABLE[0], folder)
    try:
        table = Table(args.replay, WINNABLE[0])
        clicks, _, _, _ = follow(game, pista, table, most=SCREENSHOT_CLICKS)
        check(pista.advice_for(table.after(clicks)[0]) is not None,
              f"Pista advises after the {len(clicks)} clicks of the picture")
        # The picture shows Pista as a player sees it: started again without the test's cells, it
        # finds the deal from the table as it stands and rings the click.
        pista.end()
        pista = Pista(args.pista, args.launcher, f"{FIXED_DATE} {WINNABLE[0]}", folder, signal=False)
        check(report_says(pista, lambda lines: any(line.startswith("next ") for line in lines), FIND_WAIT_SECONDS),
              "Pista started again advises on the table of the picture")
        time.sleep(1)
        partial = path + ".part.png"
        left = max(0, game.origin[0] - SCREENSHOT_LEFT_MARGIN)
        width, height = SCREENSHOT_SIZE
        subprocess.run(["import", "-window", "root", "-crop", f"{width - left}x{height}+{left}+0", "+repage",
                        partial], check=True)
        os.replace(partial, path)
    finally:
        game.end()
        pista.end()


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("game", type=arguments.existing_file)
    parser.add_argument("pista", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    parser.add_argument("--window-manager", choices=["openbox"])
    parser.add_argument("--prefix")
    parser.add_argument("--screenshot", metavar="PNG")
    args = parser.parse_args()
    if bool(args.window_manager) != bool(args.prefix):
        parser.error("--window-manager and --prefix go together")
    managed = bool(args.window_manager)
    game_driver.Game.launcher = args.launcher
    game_driver.Game.managed = managed
    if args.prefix:
        os.environ["WINEPREFIX"] = os.path.abspath(args.prefix)
    for when in WINNABLE + UNWINNABLE:
        check(Table(args.replay, when).winnable() == (when in WINNABLE),
              f"the replay tool's solver {'wins' if when in WINNABLE else 'cannot win'} the deal of {when}")

    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    home = tempfile.TemporaryDirectory()
    folder = tempfile.TemporaryDirectory()
    manager = play_test.start_window_manager(args.window_manager, home.name) if managed else None
    figures = []
    try:
        if args.screenshot:
            screenshot(args, folder.name, os.path.abspath(args.screenshot))
        elif managed:
            unwinnable_deal(args, UNWINNABLE[0], folder.name, figures)
            moments = {20: move_game, 40: minimise_and_restore}
            game, pista = winnable_deal(args, WINNABLE[0], folder.name, figures, events_at(moments, True))
            game.end()
            pista.end()
        else:
            for when in UNWINNABLE[:-1]:
                unwinnable_deal(args, when, folder.name, figures)
            when = UNWINNABLE[-1]
            unwinnable_deal(args, when, folder.name, figures,
                            Table(args.replay, when).always_play(MIDDLE_START_CLICKS), MIDDLE_START_LATER)
            moments = {
                WINNABLE[1]: {30: move_game},
                WINNABLE[2]: {30: minimise_and_restore},
            }
            for when in WINNABLE[1:]:
                game, pista = winnable_deal(args, when, folder.name, figures,
                                            events_at(moments.get(when, {}), False))
                game.end()
                pista.end()
            # The noon deal last: its prompt answered Yes, and the game then closed.
            game, pista = winnable_deal(args, WINNABLE[0], folder.name, figures)
            try:
                restart_with_yes(game, pista, Table(args.replay, WINNABLE[0]))
                close_game(game, pista)
            finally:
                game.end()
                pista.end()
        for when, seconds in figures:
            print(f"figure: {when}: from the first click to the deal found, {1000 * seconds:.0f} ms")
    finally:
        if manager:
            play_test.stop_window_manager(manager)
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        home.cleanup()
        folder.cleanup()
    print(f"{len(checks.passes)} passed, {len(checks.failures)} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
