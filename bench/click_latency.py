"""Black-box latency of a stock click: from the button press sent to the X server to the moment the
waste shows the new card on the screen, as a player would see it. Launches the game itself, clicks
through XTest and reads the screen as the black-box tests do (testkit/screen.py: one GetImage
of the root window per look). Starts and ends its games as those tests do, so it ends only its own.

    python3 bench/click_latency.py [--games G] [--clicks C] path/to/Solitario.exe

Needs DISPLAY and the Wine environment of tools/wine-env.sh. Prints figures, not a verdict.
"""

import ctypes
import ctypes.util
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testkit"))
import screen  # noqa: E402
from game_driver import Game  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import arguments  # noqa: E402

# Client-area pixels at 96 dpi with the standard dialog font (the tests' prefix): a point well
# inside the stock, and a rectangle well inside the waste's card picture.
STOCK_POINT = (85, 350)
WASTE_RECT = (160, 295, 80, 110)  # x, y, width, height
# A pass has 24 two-card turns; the last ones end it and, with nothing played, lose the game.
MAX_CLICKS_PER_GAME = 20
CHANGE_TIMEOUT_S = 5.0
IDLE_BETWEEN_CLICKS_S = 0.15  # also keeps two clicks from making a double click's timing


class Pointer:
    """The pointer through XTest, without a program in between: the press is timed from here."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def press_and_release(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, True, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, False, 0)
        self.x11.XFlush(self.display)


def play_one_game(pointer, exe, clicks):
    """Latencies of `clicks` stock clicks in a new game, which is left running."""
    game = Game(exe)  # returns once the dealt table, stock face down, is on the screen
    try:
        stock = (game.origin[0] + STOCK_POINT[0], game.origin[1] + STOCK_POINT[1])
        waste = (game.origin[0] + WASTE_RECT[0], game.origin[1] + WASTE_RECT[1], *WASTE_RECT[2:])
        pointer.move(*stock)
        latencies = []
        for _ in range(clicks):
            time.sleep(IDLE_BETWEEN_CLICKS_S)
            shown = screen.Shot(*waste)
            start = time.perf_counter()
            pointer.press_and_release()
            while True:
                now = screen.Shot(*waste)
                elapsed = time.perf_counter() - start
                if now != shown:
                    latencies.append(1000 * elapsed)
                    break
                if elapsed > CHANGE_TIMEOUT_S:
                    sys.exit("a stock click never changed the waste")
        return latencies, game
    except BaseException:
        game.end()
        raise


def memory_by_mapping(pid, exe):
    """Resident memory by kind of mapping, in KiB, as bench/bench_window.sh reports it."""
    kinds = {"anonymous": 0, "[heap]": 0, "shared memory": 0, "the executable": 0, "other files": 0}
    name = ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5 and ":" in fields[3]:
                name = " ".join(fields[5:])
            elif fields[0] == "Rss:":
                size = int(fields[1])
                if name == "[heap]":
                    kinds["[heap]"] += size
                elif name.startswith("/SYSV"):
                    kinds["shared memory"] += size
                elif exe in name:
                    kinds["the executable"] += size
                elif name.startswith("/"):
                    kinds["other files"] += size
                else:
                    kinds["anonymous"] += size
    total = sum(kinds.values())
    return f"resident {total} KiB: " + ", ".join(f"{kind} {size}" for kind, size in kinds.items())


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("--games", type=arguments.positive_int, default=10)
    parser.add_argument("--clicks", type=arguments.positive_int, default=MAX_CLICKS_PER_GAME,
                        help=f"clicks per game, at most {MAX_CLICKS_PER_GAME}")
    parser.add_argument("--memory-after", action="store_true",
                        help="print the last game's resident memory after its clicks")
    parser.add_argument("exe", type=arguments.existing_file)
    options = parser.parse_args()
    if options.clicks > MAX_CLICKS_PER_GAME:
        parser.error(f"--clicks: at most {MAX_CLICKS_PER_GAME} clicks a game, not {options.clicks}")
    clicks = options.clicks
    pointer = Pointer()
    latencies = []
    for number in range(options.games):
        found, game = play_one_game(pointer, options.exe, clicks)
        latencies += found
        if options.memory_after and number == options.games - 1:
            # The process started is the game itself: Wine's loader becomes it.
            memory = memory_by_mapping(game.process.pid, "Solitario")
            print(f"Solitario.exe after {clicks} stock clicks: {memory}")
        game.end()
    latencies.sort()

    def at(fraction):
        return latencies[min(len(latencies) - 1, int(len(latencies) * fraction))]

    print(f"X click on the stock to the new card on screen: median {statistics.median(latencies):.1f} ms,"
          f" p90 {at(0.90):.1f} ms, p99 {at(0.99):.1f} ms, max {latencies[-1]:.1f} ms"
          f" over {len(latencies)} clicks in {options.games} games")


if __name__ == "__main__":
    main()
