#!/usr/bin/env python3
"""Captures the game's table from the screen, as the game itself draws it under Wine, for the
recogniser's tests: a won deal is played click by click with real X input, and after the clicks
chosen below the client area is read with one GetImage of the root window.

What the tests need of a capture is what the card art does not give: the panel (its labels, the
saved pass's word and the numbers in the game's own font, the small card picture as the platform
scales it), the empty piles and the stock as the platform draws them. So the folder keeps the
whole table at the start of the game (table000.png: every pile empty but the stock, face down),
the stock after it ran out (stock_empty.png, 100 x 138), and the panel of every capture
(panel_NNN.png, 243 x 449, NNN the clicks played), and the label under "Ultima Carta Cogida"
for each of the 48 cards as the game wrote it when that card was played (labels.png: one line
of LABEL_SIZE per card, ace of bastos first, king of oros last). The rest of each capture is checked here, pixel
for pixel, to be that first table with the card pictures of the build on its piles: the tests
put a capture back together from these pieces. TABLES_FILE says what each capture shows, as the
native replay tool tells it for the same deal and clicks.

usage: capture_tables.py GAME_EXE --launcher LAUNCHER --replay REPLAY --cards DIR --out DIR

DIR (--cards) holds the card pictures as the build renders them (<code>.bmp); the game is started
with its clock stopped by LAUNCHER, in the prefix and on the display of the calling shell:

  source tools/wine-env.sh && start_own_display && prepare_wine_prefix &&
  /usr/bin/python3 tests/pista/screen/capture_tables.py "$SOLITARIO_BUILD/ui/Solitario.exe" \\
      --launcher "$SOLITARIO_BUILD/launcher/clock_launcher.exe" \\
      --replay build/native/analysis/replay --cards "$SOLITARIO_BUILD/resources/rendered/cards" \\
      --out testkit/captures

The folder is written whole beside the old one and then put in its place. Run it again when the
card art or the panel changes: the tests compare the recogniser and Pista's own drawing with it.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "blackbox"))
import play_test  # noqa: E402

# A deal that the solver wins in 148 clicks over six passes: its panel shows every digit in
# every field, "Si" and "No", an empty stock, and the small picture of many cards.
DEAL_TIME = "12:00:03.678"
FIXED_DATE = "2026-12-12"
TABLES_FILE = "tables.txt"
SETTLE_SECONDS = 0.06  # two identical shots this far apart: Wine has pushed every pixel
SHOW_TIMEOUT_SECONDS = 5
FOUNDATIONS = play_test.FOUNDATIONS
STOCK, WASTE = play_test.STOCK, play_test.WASTE
CARD_WIDTH, CARD_HEIGHT = play_test.CARD_SIZE
STOCK_HEIGHT = CARD_HEIGHT - 1  # the stock's surface is a pixel shorter than the other piles'
PANEL = (497, 3, 243, 449)  # x, y, width, height in the client area
PANEL_FIELDS = ("left", "score", "turned", "passes")
LABEL = (43, 204)  # the last card's label in the panel: its line's top-left corner
LABEL_SIZE = (196, 17)  # the line up to a few pixels short of the frame, a line of text high
LABELS_FILE = "labels.png"
# A deal whose shortest win plays the king of oros, the last card of DEAL_TIME's, before its
# last click.
LABELS_DEAL_TIME = "12:00:08.000"
RANKS_PER_SUIT, SUIT_COUNT = 12, 4


class Table:
    """What the table shows, followed through the replay tool's view calls."""

    def __init__(self):
        self.foundations = [0, 0, 0, 0]
        self.waste = 0
        self.stock_back = True
        self.picture = 0
        self.saved = 0
        self.values = (48, 0, 0, 0)
        self.played = 0

    def line(self, name):
        return (f"{name} foundations {' '.join(map(str, self.foundations))} waste {self.waste} "
                f"stock {'back' if self.stock_back else 'empty'} picture {self.picture} "
                f"saved {self.saved} " + " ".join(f"{k} {v}" for k, v in zip(PANEL_FIELDS, self.values)) +
                f" played {self.played}")


def solution(replay, deal_time):
    """The replay tool's shortest winning script for the deal of that time."""
    solved = subprocess.run([replay, "--solve", "--time", deal_time], capture_output=True,
                            text=True, check=True).stdout
    return next(line.split()[1] for line in solved.splitlines() if line.startswith("clicks "))


def tables_after_each_click(replay, clicks, deal_time=DEAL_TIME):
    """The table before the first click and after each click, from the replay tool's output."""
    lines = subprocess.run([replay, "--time", deal_time, "--clicks", clicks], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    deal = [int(c) for c in lines[0].split()[1:]]
    table = Table()
    def copy():
        return {k: (list(v) if isinstance(v, list) else v) for k, v in vars(table).items()}

    tables = [copy()]
    for line in lines[1:]:
        words = line.split()
        if words[0] == "ShowOnWaste":
            table.waste = int(words[1])
        elif words[0] == "ClearWaste":
            table.waste = 0
        elif words[0] == "ShowOnFoundation":
            table.foundations[int(words[1]) - 1] = int(words[2])
            table.played = int(words[2])
        elif words[0] == "ClearStock":
            table.stock_back = False
        elif words[0] == "ShowStockBack":
            table.stock_back = True
        elif words[0] == "state":
            state = dict(word.split("=") for word in words[1:])
            previous = int(state["previousShownIndex"])
            table.picture = deal[previous - 1] if previous >= 1 else 0
            table.saved = int(state["passSaved"])
            table.values = tuple(int(state[k]) for k in ("cardsLeft", "points", "drawCount",
                                                         "passCount"))
            tables.append(copy())
    return tables


def choose(tables, clicks):
    """The click counts whose tables are captured: the start, then greedily whichever table shows
    the most not yet shown (a digit in a field, the saved word, the stock, a picture or none),
    until nothing new is left. The won table is left out: its prompt lies over it."""
    def features(t):
        found = {("saved", t["saved"]), ("stock", t["stock_back"]), ("picture", t["picture"] > 0),
                 ("waste", t["waste"] > 0)}
        for field, value in zip(PANEL_FIELDS, t["values"]):
            found |= {(field, d) for d in str(value)}
        return found

    candidates = range(len(clicks))  # after the last click the win prompt is up
    chosen, seen = [0], features(tables[0])
    while True:
        best = max(candidates, key=lambda n: len(features(tables[n]) - seen))
        if not features(tables[best]) - seen:
            return sorted(chosen)
        chosen.append(best)
        seen |= features(tables[best])


def client_picture(game):
    shot = game.table()
    width, height = play_test.CLIENT_SIZE
    return Image.frombytes("RGB", (width, height), shot._raw, "raw", "BGRX", shot._stride)


def settled(game, table, cards):
    """The client area once it shows the table's piles and has stopped changing."""
    def piles_shown():
        shot = game.table()
        waste = (play_test.card_picture(cards, table["waste"]) if table["waste"] else None)
        stock_centre = (STOCK[0] + play_test.PILE_CENTRE[0], STOCK[1] + play_test.PILE_CENTRE[1])
        stock_colour = play_test.PALE_YELLOW if table["stock_back"] else play_test.TABLE_GREEN
        if game.pixel(shot, *stock_centre) != stock_colour:
            return False
        if waste and not game.shows(shot, WASTE, waste):
            return False
        return all(not code or game.pixel(shot, pile[0] + 50, pile[1] + 70)
                   == play_test.card_picture(cards, code)[70][50]
                   for pile, code in zip(FOUNDATIONS, table["foundations"]))

    if not play_test.wait_for(piles_shown, SHOW_TIMEOUT_SECONDS):
        raise SystemExit("the table never showed the piles the replay tool expects")
    before = client_picture(game)
    while True:
        time.sleep(SETTLE_SECONDS)
        now = client_picture(game)
        if now.tobytes() == before.tobytes():
            return now
        before = now


def pile_pictures(start, stock_empty, table, cards):
    """Each pile's corner and the picture it should show for `table`."""
    def card(code):
        rows = play_test.card_picture(cards, code)
        picture = Image.new("RGB", (CARD_WIDTH, CARD_HEIGHT))
        picture.putdata([p for row in rows for p in row])
        return picture

    def empty(corner):
        return start.crop((corner[0], corner[1], corner[0] + CARD_WIDTH, corner[1] + CARD_HEIGHT))

    piles = [(corner, card(code) if code else empty(corner))
             for corner, code in zip(FOUNDATIONS + [WASTE], table["foundations"] + [table["waste"]])]
    stock = (start.crop((STOCK[0], STOCK[1], STOCK[0] + CARD_WIDTH, STOCK[1] + STOCK_HEIGHT))
             if table["stock_back"] else stock_empty)
    return piles + [(STOCK, stock)]


def card_index(code):
    return (code // 100 - 1) * RANKS_PER_SUIT + code % 100 - 1


def label_line(picture):
    x, y = PANEL[0] + LABEL[0], PANEL[1] + LABEL[1]
    return picture.crop((x, y, x + LABEL_SIZE[0], y + LABEL_SIZE[1]))


def write_labels(work, labels):
    """The 48 labels, one line each in the order of the cards."""
    if len(labels) != RANKS_PER_SUIT * SUIT_COUNT:
        raise SystemExit(f"the game played {len(labels)} cards, not every one")
    sheet = Image.new("RGB", (LABEL_SIZE[0], LABEL_SIZE[1] * len(labels)))
    for code, line in labels.items():
        sheet.paste(line, (0, LABEL_SIZE[1] * card_index(code)))
    sheet.save(os.path.join(work, LABELS_FILE), optimize=True)


def play(args, deal_time, clicks, tables, chosen, captures, labels):
    """Plays `clicks` on the deal of that time: the table after each click count in `chosen` into
    `captures`, the label of every card played into `labels`."""
    game = play_test.Game(args.exe, f"{FIXED_DATE} {deal_time}")
    try:
        done = 0
        for n in chosen + [len(clicks)]:
            for c in clicks[done:n]:
                game.click_pile(STOCK if c == "S" else WASTE)
                # A click on the same pixel within the double-click time comes as a double
                # click; the game takes both alike, but the wait keeps every click single.
                done += 1
                if done == len(tables) - 1:
                    break  # the game is won: the prompt is over the table
                picture = settled(game, tables[done], args.cards)
                if tables[done]["played"] != tables[done - 1]["played"]:
                    labels[tables[done]["played"]] = label_line(picture)
            if n == len(clicks):
                break
            captures.append((n, settled(game, tables[n], args.cards)))
            print(f"captured after {n} clicks", flush=True)
    finally:
        game.end()


def write_pieces(work, captures, tables, cards):
    """Writes the pieces of the captures and the lines of TABLES_FILE; stops if a capture is
    anything but its pieces put together."""
    start = captures[0][1]
    emptied = [picture for n, picture in captures if not tables[n]["stock_back"]]
    if not emptied:
        raise SystemExit("no capture shows the stock empty")
    stock_empty = emptied[0].crop((STOCK[0], STOCK[1], STOCK[0] + CARD_WIDTH, STOCK[1] + STOCK_HEIGHT))
    start.save(os.path.join(work, "table000.png"), optimize=True)
    stock_empty.save(os.path.join(work, "stock_empty.png"), optimize=True)
    x, y, width, height = PANEL
    lines = []
    for n, picture in captures:
        panel = picture.crop((x, y, x + width, y + height))
        rebuilt = start.copy()
        for corner, pile in pile_pictures(start, stock_empty, tables[n], cards):
            rebuilt.paste(pile, corner)
        rebuilt.paste(panel, (x, y))
        if rebuilt.tobytes() != picture.tobytes():
            raise SystemExit(f"the table after {n} clicks is not the first table with its piles and panel")
        name = f"panel_{n:03d}.png"
        panel.save(os.path.join(work, name), optimize=True)
        table = Table()
        for key, value in tables[n].items():
            setattr(table, key, value)
        lines.append(table.line(name))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--cards", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    for path in (args.exe, args.launcher, args.replay):
        if not os.path.isfile(path):
            parser.error(f"no such file: {path}")
    if not os.path.isfile(os.path.join(args.cards, "101.bmp")):
        parser.error(f"no card pictures in {args.cards}")
    if not os.environ.get("DISPLAY"):
        parser.error("no display: run it from a shell that has started one")

    clicks = solution(args.replay, DEAL_TIME)
    tables = tables_after_each_click(args.replay, clicks)
    chosen = choose(tables, clicks)

    out = os.path.abspath(args.out)
    work = out + ".new"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    play_test.Game.launcher = args.launcher
    subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], check=True)
    captures = []
    labels = {}
    try:
        play(args, DEAL_TIME, clicks, tables, chosen, captures, labels)
        # The last card of a won game is played under the win prompt, which the game shows
        # before it writes that card's label: another deal plays it earlier.
        second = solution(args.replay, LABELS_DEAL_TIME)
        second_tables = tables_after_each_click(args.replay, second, LABELS_DEAL_TIME)
        missing = [n for n in range(1, len(second))
                   if second_tables[n]["played"] and second_tables[n]["played"] not in labels]
        if missing:
            play(args, LABELS_DEAL_TIME, second[:missing[-1]], second_tables, [], [], labels)
    finally:
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
    write_labels(work, labels)
    lines = write_pieces(work, captures, tables, args.cards)
    with open(os.path.join(work, TABLES_FILE), "w") as f:
        f.write(f"# The deal of {DEAL_TIME}, after the clicks named in each file's name, of the\n"
                f"# script {clicks}\n")
        f.write("\n".join(lines) + "\n")
    shutil.rmtree(out, ignore_errors=True)
    os.rename(work, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
