#!/usr/bin/env python3
"""Which deal Pista names, as a player meets it: the game and Pista started with their clocks
stopped, the game clicked with real X input wherever Pista's window says (read from the screen
by testkit/pista_driver.py), and Pista's --report read after every click: whenever it names a
deal (its `time` and `deal` lines), that must be the deal of the game in front.

Cases:
  1. Met late: a deal played two passes in, then Pista started with its clock 45 minutes after
     the deal's. It has no hint (it never saw the table appear), searches the whole day, and
     its advice wins the game.
  2. Across midnight: Pista started at 00:00:00.300, then a game dealt at 23:59:59.785 of the
     day before. Its hint is the moment it saw the table appear; the deal lies before midnight.
     Pista never says the deal cannot be won, and its advice wins it.
  3. Yes at the prompt: a deal lost by clicking the stock alone, Yes clicked at its prompt; the
     new game (the same deal, the clock being stopped) gets a hint, is named again after a few
     clicks and won as Pista says.
  4. Two games side by side, their clocks different: Pista advises the one in front. Each is
     brought to front by its caption in turn, one minimised and restored on the way, and both
     are won as Pista says.

usage: pista_deal_test.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY [--case N ...]

Prints one line per check, the wall time of each case, and "N passed, M failed"; exits 1 on a
failure.
"""
import os
import subprocess
import sys
import tempfile
import time

# The source tree stays as it was: no bytecode beside the modules imported.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pista_advice_test as advice  # noqa: E402
from pista_advice_test import arguments, game_driver, play_test, screen  # noqa: E402
import checks  # noqa: E402
import pista_driver as driver  # noqa: E402
from checks import check  # noqa: E402
from game_driver import wait_for  # noqa: E402

FIXED_DATE = "2026-12-12"
# Case 1: a deal the solver wins in 10 passes; Pista comes this much later, two passes in.
LATE_DEAL = "19:12:15.617"
LATE_PISTA = "19:57:15.617"
LATE_PASSES = 2
LEAST_PASSES = LATE_PASSES + 1  # the win must still be ahead when Pista comes
# Case 2.
MIDNIGHT_GAME = ("2026-12-12", "23:59:59.785")
MIDNIGHT_PISTA = ("2026-12-13", "00:00:00.300")
# Case 3: Pista's clock a little after the deal's, as when it sees the game start.
YES_DEAL = "12:00:03.678"
YES_PISTA = "12:00:04.500"
# Case 4: A's deal lies in the 3 s before Pista's clock, B's 7 s after it: B's hint is wrong.
TWO_DEALS = ("12:01:13.191", "12:01:20.613")
TWO_PISTA = "12:01:13.691"
SLICE = 8  # clicks on one game before the other is brought to front
# Where the two games' windows are dragged by their captions: both whole on the screen, and off
# Pista's window, which the player has put at PISTA_PLACE.
PLACES = ((262, 4), (0, 504))
# Where the player puts Pista's window beside the two games: Pista follows a game alone, and
# with two open it stays where it is.
PISTA_PLACE = (800, 520)
# How soon Pista speaks of the game brought to front.
SWITCH_SECONDS = 3
MOST_CLICKS = driver.MOST_CLICKS
MOST_CLICKS_TO_NAME = 10  # a game whose table Pista saw appear is named within these clicks
STOCK_ALONE_MOST = 40  # clicking the stock alone loses within a pass and a little


class Deals(driver.Table):
    """The replay tool's view of one game, its deals remembered: they are asked at every click."""

    def __init__(self, replay, when):
        super().__init__(replay, when)
        self.known = {}

    def deal(self, when=None):
        when = when or self.when
        if when not in self.known:
            self.known[when] = super().deal(when)
        return self.known[when]

    def solve(self):
        out = subprocess.run([self.replay, "--solve", "--time", self.when], capture_output=True, text=True,
                             check=True).stdout.splitlines()
        fields = dict(line.split(" ", 1) for line in out if " " in line)
        return fields.get("clicks"), int(fields.get("passes", 0))

    def passes_after(self, clicks):
        return self.after(clicks)[0][2]


class Watch:
    """Pista's report looked at after every click of one game: any deal it names must be that
    game's, and some lines may be forbidden outright."""

    def __init__(self, pista, table, forbidden=()):
        self.pista, self.table, self.forbidden = pista, table, forbidden
        self.looks = 0
        self.wrong = []
        self.named_at = None  # the clicks played when the report first named the deal

    def look(self, clicks):
        lines = self.pista.lines()
        self.looks += 1
        said = driver.deal_time(lines)
        if said is not None and self.named_at is None:
            self.named_at = len(clicks)
        bad = [line for line in lines if line.startswith(self.forbidden)] if self.forbidden else []
        if (said is not None and not self.table.same_deal(lines)) or bad:
            self.wrong.append((len(clicks), said, bad))

    def verdict(self, what):
        return check(not self.wrong and self.looks > 0,
                     f"{what}: at each of {self.looks} clicks Pista's report names no deal but the game's"
                     + (f" and says none of {list(self.forbidden)}" if self.forbidden else "")
                     + (f" (after clicks, time said, lines: {self.wrong[:3]})" if self.wrong else ""))


def advised_lines(pista, table, clicks, timeout=driver.ADVICE_WAIT_SECONDS):
    """The report once the window advises on the table these clicks make: its advice is not
    taken (follow takes it after)."""
    want = table.after(clicks)[0]
    shown = wait_for(lambda: (lambda s: s[0] and s[0][:3] == (want[0], want[1], want[2] % 16) and s[1])(
        pista.signal()), timeout, 0.01)
    if not shown:
        return None
    return wait_for(lambda: (lambda lines: lines if any(line.startswith("candidates ") for line in lines)
                             else None)(pista.lines()), 3, 0.005)


def won_prompt(game, what):
    """The game's own word that it is won: its win prompt, read from the screen."""
    prompt = game.prompt(5)
    shown = prompt is not None and wait_for(lambda: (prompt.read(), prompt.readable())[1], 5, 0.05)
    check(shown and prompt.lines_by_width() == play_test.WIN_LINES_BY_WIDTH,
          f"{what}: the game shows its win prompt ({prompt.describe() if prompt else 'none'})")
    return prompt if shown else None


def start_pista(args, clock, folder):
    pista = driver.Pista(args.pista, args.launcher, clock, folder)
    check(pista.window is not None, f"Pista's window opens, its clock at {clock}")
    return pista


def met_late(args, folder):
    """Case 1: the game two passes in before Pista starts, 45 minutes after the deal."""
    table = Deals(args.replay, LATE_DEAL)
    script, passes = table.solve()
    if not check(script is not None and passes >= LEAST_PASSES,
                 f"the replay tool's solver wins the deal of {LATE_DEAL} in {passes} passes "
                 f"(at least {LEAST_PASSES})"):
        return
    played = next((script[:n] for n in range(1, len(script)) if table.passes_after(script[:n]) == LATE_PASSES),
                  None)
    if not check(played is not None and table.after(played)[1] is None,
                 f"{LATE_DEAL}: the solver's win is {len(script)} clicks, the first {len(played or '')} "
                 f"of them play {LATE_PASSES} passes"):
        return
    game = game_driver.Game(args.game, f"{FIXED_DATE} {LATE_DEAL}")
    pista = None
    try:
        for c in played:
            driver.click_pile(game, game_driver.WASTE if c == "W" else game_driver.STOCK)
            time.sleep(game_driver.PAUSE_SECONDS)
        pista = start_pista(args, f"{FIXED_DATE} {LATE_PISTA}", folder)
        if not pista.window:
            return
        lines = advised_lines(pista, table, played) or []
        panel = next((line.split() for line in lines if line.startswith("panel ")), [])
        check(len(panel) == 5 and panel[4] == str(LATE_PASSES),
              f"{LATE_DEAL}: Pista, met {len(played)} clicks in, reads the passes played: {LATE_PASSES} "
              f"({' '.join(panel)})")
        check(lines and not any(line.startswith("hint ") for line in lines),
              f"{LATE_DEAL}: a game met in its middle gets no hint ({lines[3:5]})")
        watch = Watch(pista, table, ("hint ",))
        watch.look(played)
        clicks, ended, _, _ = driver.follow(game, pista, table, played, on_click=watch.look)
        watch.verdict(LATE_DEAL)
        check(watch.named_at is not None, f"{LATE_DEAL}: Pista names the deal, {watch.named_at} clicks in")
        check(ended == "won", f"{LATE_DEAL}: clicking what Pista says from click {len(played)} on wins the game "
                              f"in {len(clicks)} clicks (ended: {ended})")
        if ended == "won":
            won_prompt(game, LATE_DEAL)
    finally:
        game.end()
        if pista:
            pista.end()


def across_midnight(args, folder):
    """Case 2: Pista sees a game appear 515 ms after the deal, across midnight."""
    when = MIDNIGHT_GAME[1]
    table = Deals(args.replay, when)
    if not check(table.winnable(), f"the replay tool's solver wins the deal of {when}"):
        return
    pista = start_pista(args, " ".join(MIDNIGHT_PISTA), folder)
    game = None
    try:
        if not pista.window:
            return
        game = game_driver.Game(args.game, " ".join(MIDNIGHT_GAME))
        lines = advised_lines(pista, table, "") or []
        check(f"hint {MIDNIGHT_PISTA[1]}" in lines,
              f"{when}: Pista saw the table appear: its hint is the moment it looked, {MIDNIGHT_PISTA[1]} "
              f"({[line for line in lines if line.startswith('hint')]})")
        watch = Watch(pista, table, ("winnable 0",))
        watch.look("")
        clicks, ended, _, _ = driver.follow(game, pista, table, on_click=watch.look)
        watch.verdict(when)
        check(watch.named_at is not None and watch.named_at <= MOST_CLICKS_TO_NAME,
              f"{when}: Pista names the deal before midnight within {MOST_CLICKS_TO_NAME} clicks "
              f"({watch.named_at})")
        check(ended == "won", f"{when}: clicking only what Pista says wins the game in {len(clicks)} clicks "
                              f"(ended: {ended})")
        if ended == "won":
            won_prompt(game, when)
    finally:
        if game:
            game.end()
        pista.end()


def yes_at_prompt(args, folder):
    """Case 3: a game lost by the stock alone, Yes at its prompt, the same deal again."""
    table = Deals(args.replay, YES_DEAL)
    winnable = table.winnable()
    losing = next(("S" * n for n in range(1, STOCK_ALONE_MOST) if table.after("S" * n)[1] == "lost"), None)
    if not check(losing is not None, f"{YES_DEAL}: clicking the stock alone loses ({len(losing or '')} clicks)"):
        return
    pista = start_pista(args, f"{FIXED_DATE} {YES_PISTA}", folder)
    game = None
    try:
        if not pista.window:
            return
        game = game_driver.Game(args.game, f"{FIXED_DATE} {YES_DEAL}")
        watch = Watch(pista, table)
        for n in range(1, len(losing) + 1):
            driver.click_pile(game, game_driver.STOCK)
            time.sleep(game_driver.PAUSE_SECONDS)
            watch.look("S" * n)
        prompt = game.prompt(5)
        shown = prompt is not None and wait_for(lambda: (prompt.read(), prompt.readable())[1], 5, 0.05)
        if not check(shown and prompt.lines_by_width() == play_test.LOSS_LINES_BY_WIDTH,
                     f"{YES_DEAL}: {len(losing)} clicks on the stock alone: the game shows its loss prompt"):
            return
        check(advice.report_says(pista, lambda lines: "state prompt" in lines or "state lost" in lines),
              f"{YES_DEAL}: with the prompt up Pista says {pista.lines()[:3]}")
        prompt.answer(game_driver.YES)
        check(advice.report_says(pista, lambda lines: lines[:2] == ["seen 1", "panel 48 0 0 0"], 10),
              f"{YES_DEAL}: Yes at the prompt: Pista sees a fresh table ({pista.lines()[:2]})")
        game.origin = wait_for(game._find_client, 10, 0.05) or game.origin
        lines = advised_lines(pista, table, "") or []
        check(f"hint {YES_PISTA}" in lines,
              f"{YES_DEAL}: the new game's report has the hint of the moment Pista saw it appear, {YES_PISTA} "
              f"({[line for line in lines if line.startswith('hint')]})")
        watch.named_at = None
        watch.look("")
        clicks, ended, _, _ = driver.follow(game, pista, table, on_click=watch.look)
        watch.verdict(f"{YES_DEAL}, lost, then again after Yes")
        check(watch.named_at is not None and watch.named_at <= MOST_CLICKS_TO_NAME,
              f"{YES_DEAL}: Pista names the new game's deal within {MOST_CLICKS_TO_NAME} clicks ({watch.named_at})")
        if winnable:
            check(ended == "won", f"{YES_DEAL}: the solver wins it, and clicking what Pista says wins it in "
                                  f"{len(clicks)} clicks (ended: {ended})")
            if ended == "won":
                won_prompt(game, YES_DEAL)
        else:
            check("winnable 0" in pista.lines() and ended is None,
                  f"{YES_DEAL}: the solver cannot win it, and Pista says no ({ended})")
    finally:
        if game:
            game.end()
        pista.end()


def caption_point(game):
    """A point of the game's caption that no box of it covers."""
    x, y, width, _ = screen.frame_rectangle(game.window)
    return x + width // 2, y + advice.CAPTION_GRIP


def place(game, at):
    """The game's window dragged by its caption until its frame's corner is at `at`."""
    frame = screen.frame_rectangle(game.window)
    # The pointer rests on the caption a moment first: pressed the instant it arrives over a
    # window behind another, the button can reach Wine before the pointer has been seen there.
    game_driver.xdotool("mousemove", *map(str, caption_point(game)))
    time.sleep(0.2)
    advice.drag(caption_point(game), (at[0] - frame[0], at[1] - frame[1]))
    # Wine moves the window in steps as the pointer's motion reaches it: until the frame is there.
    after = wait_for(lambda: (lambda r: r if r and r[:2] == at else None)(screen.frame_rectangle(game.window)),
                     5, 0.05)
    if not check(after is not None, f"the game's window dragged by its caption from {frame[:2]} to {at} "
                                    f"({screen.frame_rectangle(game.window)})"):
        return False
    game.origin = wait_for(game._find_client, 5, 0.05) or game.origin
    return True


def minimise(game):
    x, y, width, _ = screen.window_rectangle(game.window)
    game_driver.click_at(x + width - advice.CAPTION_BUTTON[0], y + advice.CAPTION_BUTTON[1])
    return wait_for(lambda: (lambda r: r if r and r[2] == advice.MINIMISED_WIDTH else None)(
        screen.window_rectangle(game.window)), 5, 0.05)


def restore(bar):
    game_driver.click_at(bar[0] + bar[2] - advice.CAPTION_BUTTON[0], bar[1] + advice.CAPTION_BUTTON[1])


class Side:
    """One of the two games, with what has been clicked on it."""

    def __init__(self, name, game, table, pista):
        self.name, self.game, self.table = name, game, table
        self.clicks, self.ended = "", None
        self.watch = Watch(pista, table)

    def label(self):
        return f"game {self.name} ({self.table.when})"


def in_front_named(pista, side, what):
    """Once the window advises on this game's table, the report names no other deal."""
    lines = advised_lines(pista, side.table, side.clicks)
    # Each game keeps its own deal: one named before is named again as soon as it is in front. The
    # two games' panels can be the same (early in both, nothing played): the window showing this
    # panel may still be the other game's a moment, so the report is given that moment.
    named_before = side.watch.named_at is not None
    if lines is not None and named_before:
        lines = wait_for(lambda: (lambda now: now if side.table.same_deal(now) else None)(pista.lines()),
                         SWITCH_SECONDS, 0.01) or lines
    said = driver.deal_time(lines or [])
    return check(lines is not None and (side.table.same_deal(lines) if said or named_before else True),
                 f"{what}: Pista advises on {side.label()}'s table, {len(side.clicks)} clicks in, and names "
                 f"{'its deal' if said else 'no deal yet'} ({said}{', named before' if named_before else ''})")


def two_games(args, folder):
    """Case 4: two games, each advised on in turn as it comes to front."""
    tables = [Deals(args.replay, when) for when in TWO_DEALS]
    for table in tables:
        if not check(table.winnable(), f"the replay tool's solver wins the deal of {table.when}"):
            return
    pista = start_pista(args, f"{FIXED_DATE} {TWO_PISTA}", folder)
    games = []
    try:
        if not pista.window:
            return
        for when in TWO_DEALS:
            games.append(game_driver.Game(args.game, f"{FIXED_DATE} {when}"))
        # Each game's prompt is a window of its caption new to it: the other game's is not.
        games[0].known.add(games[1].window)
        games[1].known.add(games[0].window)
        a, b = [Side(name, game, table, pista) for name, game, table in zip("AB", games, tables)]
        # B opened over A: B moved first, then A, which is then in front.
        # Pista's window first, below the two games where it stands: they are then moved apart.
        frame = screen.frame_rectangle(pista.window)
        game_driver.xdotool("mousemove", str(frame[0] + frame[2] // 2), str(frame[1] + advice.CAPTION_GRIP))
        time.sleep(0.2)
        advice.drag((frame[0] + frame[2] // 2, frame[1] + advice.CAPTION_GRIP),
                    (PISTA_PLACE[0] - frame[0], PISTA_PLACE[1] - frame[1]))
        moved = wait_for(lambda: (lambda r: r if r and r[:2] == PISTA_PLACE else None)(
            screen.frame_rectangle(pista.window)), 5, 0.05)
        if not check(moved is not None,
                     f"Pista's window dragged beside the games ({screen.frame_rectangle(pista.window)})"):
            return
        if not (place(b.game, PLACES[1]) and place(a.game, PLACES[0])):
            return
        front, other = a, b
        rounds = 0
        minimised = False
        while rounds < 2 * MOST_CLICKS // SLICE:
            rounds += 1
            in_front_named(pista, front, f"round {rounds}")
            before = len(front.clicks)
            front.clicks, front.ended, _, _ = driver.follow(front.game, pista, front.table, front.clicks,
                                                            before + SLICE, front.watch.look)
            if front.ended:
                check(front.ended == "won", f"{front.label()} ends {front.ended} in {len(front.clicks)} clicks")
                prompt = won_prompt(front.game, front.label())
                if prompt:
                    prompt.answer(game_driver.NO)
                    check(front.game.exit_code() == 0, f"{front.label()}: No at its win prompt ends it")
                front.game.end()
                if other.ended:
                    break
            elif len(front.clicks) < before + SLICE:
                break  # follow has said what went wrong
            elif not minimised and front is b:
                # A, behind B, minimised: B stays in front and advised; A restored comes to front.
                minimised = True
                bar = minimise(a.game)
                if not check(bar is not None, f"{a.label()} minimised by its caption's box"):
                    break
                in_front_named(pista, b, f"{a.label()} minimised")
                restore(bar)
                restored = wait_for(lambda: (lambda r: r if r and r[2] != advice.MINIMISED_WIDTH else None)(
                    screen.window_rectangle(a.game.window)), 5, 0.05)
                check(restored is not None, f"{a.label()} restored from its bar ({restored})")
                front, other = a, b
                pista.followed = None
                continue
            if other.ended is None:
                front, other = other, front
                game_driver.click_at(*caption_point(front.game))
                # The record numbers count on per game: the other game's last may be this one's next.
                pista.followed = None
        for side in (a, b):
            side.watch.verdict(side.label())
            check(side.watch.named_at is not None, f"{side.label()}: Pista names its deal, {side.watch.named_at} "
                                                   f"clicks in")
            check(side.ended == "won", f"{side.label()} won in {len(side.clicks)} clicks as Pista said, "
                                       f"the two games taken in turns ({side.ended})")
    finally:
        for game in games:
            game.end()
        pista.end()


CASES = {1: met_late, 2: across_midnight, 3: yes_at_prompt, 4: two_games}


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("game", type=arguments.existing_file)
    parser.add_argument("pista", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    parser.add_argument("--case", type=int, choices=sorted(CASES), action="append",
                        help="only this case (may be given again); all by default")
    args = parser.parse_args()
    game_driver.Game.launcher = args.launcher
    game_driver.Game.managed = False

    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    try:
        for number in args.case or sorted(CASES):
            with tempfile.TemporaryDirectory() as folder:
                start = time.monotonic()
                CASES[number](args, folder)
                print(f"case {number} ({CASES[number].__name__}): {time.monotonic() - start:.1f} s", flush=True)
    finally:
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    print(f"{len(checks.passes)} passed, {len(checks.failures)} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
