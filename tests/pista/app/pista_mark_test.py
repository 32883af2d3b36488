#!/usr/bin/env python3
"""Pista's mark on the game's table as a player sees it: the game and Pista started side by side
with their clocks stopped at a deal's time, the screen read around the stock and the waste (one
GetImage of the root window each time), and the game clicked with real X input on the pile the
mark rings.

Cases: a winnable deal won by clicking only where the mark is, the mark in dashes while several
deals fit and solid once the deal is known, always around the pile that Pista's report names;
the mark gone while the win prompt is up, when the game is minimised, and when Pista's own window
is dragged over the pile; back when the game is restored. With --window-manager the game and
Pista run under it in --prefix: the mark around the advised pile, gone when the game is
minimised.

usage: pista_mark_test.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY
                          [--window-manager openbox --prefix DIR]

Prints one line per check, how long the mark took to go after each event, and "N passed, M
failed"; exits 1 on a failure.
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
from pista_driver import FIXED_DATE, WINNABLE, Pista, Table, click_pile  # noqa: E402

# The mark: a ring MARK_GAP pixels out from the pile, MARK_THICKNESS thick, solid or in dashes of
# MARK_DASH with gaps as long, in this colour.
MARK_COLOUR = (255, 214, 0)
MARK_GAP = 2
MARK_THICKNESS = 5
MARK_DASH = 10
PILE_SIZE = {"stock": (100, 138), "waste": (100, 139)}
PILES = {"stock": game_driver.STOCK, "waste": game_driver.WASTE}
# Of the pixels along the middle of a ring's band: all in the mark's colour when solid, about
# half when in dashes.
SOLID_SHARE = 0.95
DASHED_SHARE = (0.3, 0.7)
MARK_WAIT_SECONDS = 5
ADVICE_WAIT_SECONDS = 20
MOST_CLICKS = 400
# Wine's own caption, unmanaged (as pista_advice_test.py): the minimise box and the restore box of
# the minimised bar lie this far from the window's top right; the caption is held this far below
# the top.
CAPTION_BUTTON = (51, 11)
CAPTION_GRIP = 11
MINIMISED_WIDTH = 160
STEADY_SECONDS = 0.03


def ring_points(game, pile):
    """Screen points along the middle of the ring's band around a pile."""
    x0, y0 = PILES[pile]
    width, height = PILE_SIZE[pile]
    reach = MARK_GAP + MARK_THICKNESS
    left, top = game.origin[0] + x0 - reach, game.origin[1] + y0 - reach
    right, bottom = left + width + 2 * reach, top + height + 2 * reach
    middle = MARK_THICKNESS // 2
    points = [(x, top + middle) for x in range(left, right)] + [(x, bottom - 1 - middle) for x in range(left, right)]
    points += [(left + middle, y) for y in range(top, bottom)] + [(right - 1 - middle, y) for y in range(top, bottom)]
    return points


def mark(game):
    """The pile the mark rings and its look ("solid" or "dashed"), or (None, None)."""
    left = game.origin[0] + game_driver.STOCK[0] - 10
    top = game.origin[1] + game_driver.STOCK[1] - 10
    shot = screen.Shot(left, top, 240, 165)
    for pile in PILES:
        points = ring_points(game, pile)
        share = sum(shot.at(x, y) == MARK_COLOUR for x, y in points) / len(points)
        if share >= SOLID_SHARE:
            return pile, "solid"
        if DASHED_SHARE[0] <= share <= DASHED_SHARE[1]:
            return pile, "dashed"
    return None, None


def steady_mark(game):
    """The mark once two readings a moment apart agree: the mark's window may be caught while it
    is moved from one pile to the other and drawn anew."""
    first = mark(game)
    time.sleep(STEADY_SECONDS)
    return first if mark(game) == first else (None, None)


def gone_within(game, event, what, happened):
    """Does `event`, then checks that the mark goes; prints how long after the screen showed the
    event (`happened` true) the mark was gone."""
    event()
    seen_at, gone_at = None, None
    deadline = time.monotonic() + MARK_WAIT_SECONDS
    while time.monotonic() < deadline and gone_at is None:
        now = time.monotonic()
        if seen_at is None and happened():
            seen_at = now
        if mark(game) == (None, None):
            gone_at = now
            seen_at = seen_at if seen_at is not None else now
        time.sleep(0.002)
    after = f" ({1000 * (gone_at - seen_at):.0f} ms after the screen showed it)" if gone_at else ""
    check(gone_at is not None, f"the mark goes when {what}{after}" + ("" if gone_at else f": {mark(game)}"))


def report_next(lines):
    return next((line.split()[1] for line in lines if line.startswith("next ")), None)


def advised_on(pista, panel):
    """The report's advised click once the report is for this panel."""
    def ready():
        lines = pista.lines()
        fields = next((line.split() for line in lines if line.startswith("panel ")), None)
        if not fields or (int(fields[1]), int(fields[3]), int(fields[4])) != panel:
            return None
        return lines if report_next(lines) else None
    return wait_for(ready, ADVICE_WAIT_SECONDS, 0.01)


def follow_the_mark(game, pista, table):
    """Clicks wherever the mark is until the game ends. Returns the clicks and how it ended."""
    clicks, ended = "", None
    wrong_pile, wrong_look = [], []
    while len(clicks) < MOST_CLICKS:
        panel, ended = table.after(clicks)
        if ended:
            break
        lines = advised_on(pista, panel)
        if not check(lines is not None, f"after {len(clicks)} clicks Pista advises on the panel {panel}"):
            return clicks, None
        said = report_next(lines)
        known_before = any(line.startswith("time ") for line in lines)
        shown = wait_for(lambda: (lambda m: m if m[0] == said else None)(steady_mark(game)), MARK_WAIT_SECONDS,
                         0.01)
        if not shown:
            wrong_pile.append((len(clicks), said, mark(game)))
            shown = mark(game)
            if shown[0] is None:
                check(False, f"after {len(clicks)} clicks no mark on the table (the report says {said})")
                return clicks, None
        known = any(line.startswith("time ") for line in pista.lines())
        # Read while the deal became known, the look may be either.
        if known == known_before and shown[1] != ("solid" if known else "dashed"):
            wrong_look.append((len(clicks), shown[1], known))
        click_pile(game, PILES[shown[0]])
        clicks += "S" if shown[0] == "stock" else "W"
    check(not wrong_pile, f"the mark rings the pile that Pista's report names at every click ({wrong_pile[:3]})")
    check(not wrong_look, f"the mark is in dashes until the deal is known, then solid ({wrong_look[:3]})")
    return clicks, ended


def minimise(game, managed):
    if managed:
        game_driver.xdotool("windowminimize", game.window)
    else:
        x, y, width, _ = screen.window_rectangle(game.window)
        game_driver.click_at(x + width - CAPTION_BUTTON[0], y + CAPTION_BUTTON[1])


def minimised(game):
    rect = screen.window_rectangle(game.window)
    return not rect or rect[2] == MINIMISED_WIDTH


def over_the_piles(game, pista):
    """Pista's window lies over the ring around the stock or the waste."""
    frame = screen.frame_rectangle(pista.window)
    left = game.origin[0] + game_driver.STOCK[0] - MARK_GAP - MARK_THICKNESS
    right = game.origin[0] + game_driver.WASTE[0] + PILE_SIZE["waste"][0] + MARK_GAP + MARK_THICKNESS
    top = game.origin[1] + game_driver.STOCK[1] - MARK_GAP - MARK_THICKNESS
    bottom = top + PILE_SIZE["waste"][1] + 2 * (MARK_GAP + MARK_THICKNESS)
    return bool(frame) and frame[0] < right and frame[0] + frame[2] > left and frame[1] < bottom and \
        frame[1] + frame[3] > top


def restore(game, managed):
    if managed:
        game_driver.xdotool("windowactivate", game.window)
        return
    bar = wait_for(lambda: (lambda r: r if r and r[2] == MINIMISED_WIDTH else None)(
        screen.window_rectangle(game.window)), 5, 0.05)
    if bar:
        game_driver.click_at(bar[0] + bar[2] - CAPTION_BUTTON[0], bar[1] + CAPTION_BUTTON[1])


def drag(from_point, to_point):
    """Drags with the left button, in a few steps, as a hand does."""
    game_driver.xdotool("mousemove", str(from_point[0]), str(from_point[1]), "mousedown", "1")
    steps = 5
    for step in range(1, steps + 1):
        time.sleep(0.02)
        game_driver.xdotool("mousemove", str(from_point[0] + (to_point[0] - from_point[0]) * step // steps),
                            str(from_point[1] + (to_point[1] - from_point[1]) * step // steps))
    time.sleep(0.05)
    game_driver.xdotool("mouseup", "1")


def start_pair(args, when, folder):
    pista = Pista(args.pista, args.launcher, f"{FIXED_DATE} {when}", folder)
    check(pista.window is not None, f"{when}: Pista's window opens")
    try:
        game = game_driver.Game(args.game, f"{FIXED_DATE} {when}")
    except BaseException:
        pista.end()
        raise
    return game, pista


def marked_pile_shown(game, pista, what):
    """The mark back around the pile the report names."""
    def matches():
        said = report_next(pista.lines())
        shown = mark(game)
        return shown if said and shown[0] == said else None
    shown = wait_for(matches, ADVICE_WAIT_SECONDS, 0.02)
    check(shown is not None, f"{what}: the mark rings the pile Pista advises ({mark(game)}, "
                             f"report {report_next(pista.lines())})")


def unmanaged_cases(args, folder):
    when = WINNABLE[0]
    game, pista = start_pair(args, when, folder)
    try:
        marked_pile_shown(game, pista, "the fresh table")
        gone_within(game, lambda: minimise(game, False), "the game is minimised", lambda: minimised(game))
        restore(game, False)
        marked_pile_shown(game, pista, "the game restored")
        # Pista's own window dragged by its caption over the stock and the waste.
        frame = screen.frame_rectangle(pista.window)
        grip = (frame[0] + frame[2] // 2, frame[1] + CAPTION_GRIP)
        target = (game.origin[0] + game_driver.STOCK[0] + frame[2] // 2 - 20,
                  game.origin[1] + game_driver.STOCK[1] - 20 + CAPTION_GRIP)
        gone_within(game, lambda: drag(grip, target), "Pista's window is dragged over the piles",
                    lambda: over_the_piles(game, pista))
        frame = screen.frame_rectangle(pista.window)
        drag((frame[0] + frame[2] // 2, frame[1] + CAPTION_GRIP), grip)
        marked_pile_shown(game, pista, "Pista's window dragged away again")
        table = Table(args.replay, when)
        clicks, ended = follow_the_mark(game, pista, table)
        check(ended == "won", f"{when}: clicking only where the mark is wins the game in {len(clicks)} clicks "
                              f"(ended: {ended})")
        check(wait_for(lambda: mark(game) == (None, None), MARK_WAIT_SECONDS, 0.01),
              f"no mark while the win prompt is up ({mark(game)})")
    finally:
        game.end()
        pista.end()


def managed_cases(args, folder):
    when = WINNABLE[0]
    game, pista = start_pair(args, when, folder)
    try:
        marked_pile_shown(game, pista, "under a window manager, the fresh table")
        gone_within(game, lambda: minimise(game, True), "the game is minimised by the window manager",
                    lambda: minimised(game))
        restore(game, True)
        marked_pile_shown(game, pista, "under a window manager, the game restored")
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
    args = parser.parse_args()
    if bool(args.window_manager) != bool(args.prefix):
        parser.error("--window-manager and --prefix go together")
    managed = bool(args.window_manager)
    game_driver.Game.launcher = args.launcher
    game_driver.Game.managed = managed
    if args.prefix:
        os.environ["WINEPREFIX"] = os.path.abspath(args.prefix)
    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    home = tempfile.TemporaryDirectory()
    folder = tempfile.TemporaryDirectory()
    manager = play_test.start_window_manager(args.window_manager, home.name) if managed else None
    try:
        if managed:
            managed_cases(args, folder.name)
        else:
            unmanaged_cases(args, folder.name)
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
