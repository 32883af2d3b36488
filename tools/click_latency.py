"""Black-box latency of a stock click: from the button press sent to the X server to the moment the
waste shows the new card on the screen, as a player would see it. Launches the game itself, clicks
through XTest and reads the screen with one GetImage of the root window per look (a window capture
is no good: Wine windows of one process can hide each other from a capture of one of them).
Ends only the games it started.

    python3 tools/click_latency.py [--games G] [--clicks C] path/to/Solitario.exe

Needs DISPLAY and the Wine environment of tools/wine-env.sh. Prints figures, not a verdict.
"""

import argparse
import ctypes
import ctypes.util
import statistics
import subprocess
import sys
import time

CAPTION = "^Solitario Brevan$"
TABLE_GREEN = (0, 166, 0)
PALE_YELLOW = (255, 255, 128)
# Client-area pixels at 96 dpi with the standard dialog font (the tests' prefix): a point well
# inside the stock, and a rectangle well inside the waste's card picture.
STOCK_POINT = (85, 350)
WASTE_RECT = (160, 295, 80, 110)  # x, y, width, height
# A pass has 24 two-card turns; the last ones end it and, with nothing played, lose the game.
MAX_CLICKS_PER_GAME = 20
CHANGE_TIMEOUT_S = 5.0
IDLE_BETWEEN_CLICKS_S = 0.15  # also keeps two clicks from making a double click's timing
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def grab(self, x, y, width, height):
        """The rectangle's pixels as bytes (the server's 32-bit ZPixmap layout), in one GetImage."""
        image = self.x11.XGetImage(self.display, self.root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        size = image.contents.bytes_per_line * image.contents.height
        data = ctypes.string_at(image.contents.data, size)
        self.x11.XFree(image.contents.data)
        self.x11.XFree(image)
        return data

    def pixel(self, x, y):
        data = self.grab(x, y, 1, 1)
        return (data[2], data[1], data[0]) if data else None  # BGRX at 24-bit depth

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def press_and_release(self):
        self.xtst.XTestFakeButtonEvent(self.display, 1, True, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, False, 0)
        self.x11.XFlush(self.display)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.split()


def wait_for(condition, timeout, step=0.02):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


def client_origin(screen, window):
    """The client area's corner: the first table-green pixel of the window (the frame is never green)."""
    geometry = dict(item.split("=") for item in xdotool("getwindowgeometry", "--shell", window))
    left, top = int(geometry["X"]), int(geometry["Y"])
    width, height = 30, 60
    data = screen.grab(left, top, width, height)
    if not data:
        return None
    stride = len(data) // height
    for y in range(height):
        for x in range(width):
            i = y * stride + 4 * x
            if (data[i + 2], data[i + 1], data[i]) == TABLE_GREEN:
                return left + x, top + y
    return None


def play_one_game(screen, exe, clicks):
    before = set(xdotool("search", "--name", CAPTION))
    game = subprocess.Popen(["wine", exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for(lambda: [w for w in xdotool("search", "--name", CAPTION) if w not in before], 30)
        if not window:
            sys.exit("the game's window never appeared")
        origin = wait_for(lambda: client_origin(screen, window[0]), 10)
        if not origin:
            sys.exit("the game's client area never appeared")
        stock = (origin[0] + STOCK_POINT[0], origin[1] + STOCK_POINT[1])
        waste = (origin[0] + WASTE_RECT[0], origin[1] + WASTE_RECT[1], WASTE_RECT[2], WASTE_RECT[3])
        # The deal is over and on screen when the stock shows its back.
        if not wait_for(lambda: screen.pixel(*stock) == PALE_YELLOW, 30):
            sys.exit("the stock never showed its back")
        screen.move(*stock)
        latencies = []
        for _ in range(clicks):
            time.sleep(IDLE_BETWEEN_CLICKS_S)
            shown = screen.grab(*waste)
            start = time.perf_counter()
            screen.press_and_release()
            while True:
                now = screen.grab(*waste)
                elapsed = time.perf_counter() - start
                if now != shown:
                    latencies.append(1000 * elapsed)
                    break
                if elapsed > CHANGE_TIMEOUT_S:
                    sys.exit("a stock click never changed the waste")
        return latencies, game.pid, game
    except BaseException:
        game.kill()
        game.wait()
        raise


def memory_by_mapping(pid, exe):
    """Resident memory by kind of mapping, in KiB, as tools/bench_window.sh reports it."""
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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--games", type=int, default=10)
    parser.add_argument("--clicks", type=int, default=MAX_CLICKS_PER_GAME,
                        help=f"clicks per game, at most {MAX_CLICKS_PER_GAME}")
    parser.add_argument("--memory-after", action="store_true",
                        help="print the last game's resident memory after its clicks")
    parser.add_argument("exe")
    options = parser.parse_args()
    clicks = max(1, min(options.clicks, MAX_CLICKS_PER_GAME))
    screen = Screen()
    latencies = []
    for number in range(options.games):
        found, pid, game = play_one_game(screen, options.exe, clicks)
        latencies += found
        if options.memory_after and number == options.games - 1:
            print(f"Solitario.exe after {clicks} stock clicks: {memory_by_mapping(pid, 'Solitario')}")
        game.kill()  # the process started above is the game itself
        game.wait()
    latencies.sort()

    def at(fraction):
        return latencies[min(len(latencies) - 1, int(len(latencies) * fraction))]

    print(f"X click on the stock to the new card on screen: median {statistics.median(latencies):.1f} ms,"
          f" p90 {at(0.90):.1f} ms, p99 {at(0.99):.1f} ms, max {latencies[-1]:.1f} ms"
          f" over {len(latencies)} clicks in {options.games} games")


if __name__ == "__main__":
    main()
