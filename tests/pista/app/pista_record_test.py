#!/usr/bin/env python3
"""The player's record as Pista keeps it, the game played with real X input: the noon deal won by
clicking only what Pista's window says; then Pista started again (it reads the record it left)
and another winnable deal lost by clicking the stock only, against Pista's advice at least once.
(Another deal: the record knows a game by its deal's moment, and the clocks stand still.) The
record file's totals must count each game once its prompt is up (the window's summary line is
made from the same record), and `Pista.exe --record` must print them as CSV: one won "con Pista"
from the fresh table with its deal's time, one lost "sin Pista". A second Pista started meanwhile must end at once with exit
code 0, leaving the first one's window the only one.

The record lives in the Wine prefix's roaming application data (Pista\\registro.txt): the test
removes it first, in the prefix of its own run, and Pista's settings beside it (a window's place
kept by an earlier test's Pista could put its window under the game's).

usage: pista_record_test.py GAME_EXE PISTA_EXE --launcher LAUNCHER --replay REPLAY

Prints one line per check and "N passed, M failed"; exits 1 on a failure.
"""
import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "blackbox"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testkit"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
import arguments  # noqa: E402
import checks  # noqa: E402
import game_driver  # noqa: E402
from checks import check  # noqa: E402
from game_driver import wait_for  # noqa: E402
from pista_driver import FIXED_DATE, PISTA_CAPTION, WINNABLE, Pista, Table, click_pile, follow  # noqa: E402

NOON_DEAL = WINNABLE[0]
OTHER_DEAL = WINNABLE[1]
# More stock clicks than one pass of the deck takes: the pass that plays nothing ends the game.
MOST_STOCK_CLICKS = 40
RECORD_WAIT_SECONDS = 15
PROGRAM_WAIT_SECONDS = 30
# The clicks are counted from the panel's figures as Pista saw them: the last one, under the win
# prompt, can be read before its redraw (measured: 147 of 148 once, on a loaded machine).
CLICKS_MISSED_AT_MOST = 1
CSV_FIELDS = ["terminada", "repartida", "resultado", "clics", "segundos", "pista", "vista", "marca"]


def record_files(pattern="registro*"):
    prefix = os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")
    return glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming", "Pista", pattern))


def totals():
    for path in record_files():
        if path.endswith("registro.txt"):
            with open(path, encoding="utf-8", errors="replace") as f:
                return next((line for line in f.read().splitlines() if line.startswith("totales ")), None)
    return None


def record_totals(wanted):
    """The record file's totals line once it is `wanted`, or the last one read."""
    return wait_for(lambda: totals() == wanted, RECORD_WAIT_SECONDS, 0.05) or totals()


def lose_against_advice(game, pista, table):
    """Stock clicks only, each once Pista's window advises on the table: returns how the game
    ended and how many of the clicks went against the advice."""
    clicks, against = "", 0
    while len(clicks) < MOST_STOCK_CLICKS:
        panel, ended = table.after(clicks)
        if ended:
            return ended, against
        counsel = pista.advice_for(panel)
        if not check(counsel is not None, f"after {len(clicks)} stock clicks Pista advises on the table"):
            return None, against
        against += counsel != "stock"
        click_pile(game, game_driver.STOCK)
        clicks += "S"
    return None, against


def second_pista(args):
    """A second Pista: it ends with 0, and only the first one's window is there."""
    before = game_driver.xdotool("search", "--name", PISTA_CAPTION)
    try:
        code = subprocess.run(["wine", args.pista], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=PROGRAM_WAIT_SECONDS).returncode
    except subprocess.TimeoutExpired:
        code = None
    after = game_driver.xdotool("search", "--name", PISTA_CAPTION)
    check(code == 0 and after == before,
          f"a second Pista ends at once with 0 (exit {code}) and the first one's window stays the only one "
          f"({len(before)} before, {len(after)} after)")


def exported(args):
    run = subprocess.run(["wine", args.pista, "--record"], capture_output=True, timeout=PROGRAM_WAIT_SECONDS)
    text = run.stdout.decode("utf-8", "replace")
    check(run.returncode == 0, f"Pista.exe --record exits 0 (exit {run.returncode}, {run.stderr[-200:]!r})")
    rows = [line.split(";") for line in text.split("\r\n") if line]
    return rows


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("game", type=arguments.existing_file)
    parser.add_argument("pista", type=arguments.existing_file)
    parser.add_argument("--launcher", required=True, type=arguments.existing_file)
    parser.add_argument("--replay", required=True, type=arguments.existing_file)
    args = parser.parse_args()
    game_driver.Game.launcher = args.launcher
    game_driver.Game.managed = False
    clock = f"{FIXED_DATE} {NOON_DEAL}"

    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    for path in record_files() + record_files("ajustes*"):
        os.remove(path)
    game = pista = None
    try:
        with tempfile.TemporaryDirectory() as folder:
            table = Table(args.replay, NOON_DEAL)
            pista = Pista(args.pista, args.launcher, clock, folder)
            check(pista.window is not None, "Pista's window opens")
            game = game_driver.Game(args.game, clock)
            clicks, ended, _, _ = follow(game, pista, table)
            check(ended == "won", f"clicking only what Pista says wins the noon deal in {len(clicks)} clicks")
            said = record_totals("totales partidas 1 ganadas 1 perdidas 0 abandonadas 0 a_medias 0 con_pista 1 "
                                 "ganadas_con_pista 1 repetidas 0 racha 1 mejor_racha 1")
            check(said is True, f"at the win prompt the record holds one game won con Pista today ({said})")
            game.end()
            second_pista(args)
            pista.end()

            clock = f"{FIXED_DATE} {OTHER_DEAL}"
            pista = Pista(args.pista, args.launcher, clock, folder)
            check(pista.window is not None, "Pista's window opens again")
            game = game_driver.Game(args.game, clock)
            ended, against = lose_against_advice(game, pista, Table(args.replay, OTHER_DEAL))
            check(ended == "lost" and against > 0,
                  f"clicking only the stock loses the game ({ended}), {against} clicks against Pista's advice")
            said = record_totals("totales partidas 2 ganadas 1 perdidas 1 abandonadas 0 a_medias 0 con_pista 1 "
                                 "ganadas_con_pista 1 repetidas 0 racha 0 mejor_racha 1")
            check(said is True, f"at the loss prompt the record holds two games today, one won ({said})")
            check(pista.alive(), "Pista is still running")
            game.end()
            game = None

            rows = exported(args)
            check(rows[:1] == [CSV_FIELDS], f"the CSV's header names its fields ({rows[:1]})")
            games = [dict(zip(CSV_FIELDS, row)) for row in rows[1:]]
            check(len(games) == 2, f"the CSV holds the two games ({len(games)} rows)")
            if len(games) == 2:
                won, lost = games
                check(won["terminada"] == FIXED_DATE and won["resultado"] == "ganada" and
                      won["pista"] == "con Pista" and won["vista"] == "desde el inicio" and
                      won["repartida"] == f"{FIXED_DATE} {NOON_DEAL}" and
                      abs(int(won["clics"]) - len(clicks)) <= CLICKS_MISSED_AT_MOST,
                      f"the first game: won con Pista from its fresh table, its {len(clicks)} clicks and the "
                      f"deal's time ({won})")
                check(lost["resultado"] == "perdida" and lost["pista"] == "sin Pista" and
                      lost["vista"] == "desde el inicio",
                      f"the second game: lost sin Pista ({lost})")
    finally:
        if game:
            game.end()
        if pista:
            pista.end()
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    print(f"{len(checks.passes)} passed, {len(checks.failures)} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
