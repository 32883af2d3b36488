"""The artwork of Solitario as SVG: 48 Spanish card faces and the card-back icon.

Every emblem, numeral and figure is drawn once here, in its own coordinates, and placed on
the cards by transforms. Outlines are given in card pixels (a piece drawn at scale s gets a
stroke of width px / s), so that thin lines stay one pixel wide whatever the size.

    card_svg(suit, rank) -> str      suit 1 bastos, 2 copas, 3 espadas, 4 oros; rank 1..12
    icon_svg(size) -> str            the icon at size x size pixels
"""

import math

WIDTH, HEIGHT = 100, 139
CENTRE_X, CENTRE_Y = WIDTH / 2, HEIGHT / 2

INK = "#2a1e16"
BORDER = "#8f8f8f"
SKIN = "#f4cda4"
GOLD = "#f0bb2b"
GOLD_DARK = "#a8700c"
RED = "#c4272f"
BLUE = "#2d5ea8"
GREEN = "#3a8a3c"
WOOD = "#bd7b3c"
WOOD_DARK = "#6d3f16"
WOOD_CUT = "#ecc48e"
STEEL = "#b7d0ec"
STEEL_DARK = "#4f77a6"
WHITE = "#ffffff"

# suit: name, colour of frame and numerals, the two costume colours of its figures
SUITS = {
    1: ("bastos", "#2f6e31", GREEN, RED),
    2: ("copas", "#a51d26", RED, BLUE),
    3: ("espadas", "#234c8c", BLUE, RED),
    4: ("oros", "#9a6508", "#d9892b", GREEN),
}

# Traditional frame breaks: copas one, espadas two, bastos three, oros none.
FRAME_BREAKS = {1: 3, 2: 1, 3: 2, 4: 0}
FRAME_INSET = 5.5


def _num(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def tag(name, body="", **attrs):
    parts = []
    for key, value in attrs.items():
        if value is None:
            continue
        key = key.rstrip("_").replace("_", "-")
        parts.append(f'{key}="{_num(value) if isinstance(value, (int, float)) else value}"')
    head = f"<{name} {' '.join(parts)}" if parts else f"<{name}"
    return f"{head}>{body}</{name}>" if body else f"{head}/>"


def group(body, transform=None, **attrs):
    return tag("g", body, transform=transform, **attrs)


def place(x, y, scale=1.0, rotate=0.0, flip=False):
    parts = [f"translate({_num(x)} {_num(y)})"]
    if rotate:
        parts.append(f"rotate({_num(rotate)})")
    if flip:
        parts.append("scale(1 -1)")
    if scale != 1:
        parts.append(f"scale({_num(scale)})")
    return " ".join(parts)


def outlined(shapes, width):
    """Draws shapes as one silhouette: every outline first, then every fill on top, so that
    overlapping pieces (a club and its knots, a cup and its foot) share one outer line."""
    lines = "".join(tag(n, **dict(a, fill=INK, stroke=INK, stroke_width=2 * width,
                                  stroke_linejoin="round")) for n, a in shapes)
    fills = "".join(tag(n, **a) for n, a in shapes)
    return lines + fills


# ---- emblems -----------------------------------------------------------------------------
# Each emblem is drawn about its centre. Long ones (espadas, bastos) are 48 units tall,
# point or head up; compact ones (copas, oros) about 24 units.

EMBLEM_LENGTH = {1: 48, 2: 26, 3: 48, 4: 24}


def club(sw, rich=False):
    body = ("M-5.6,-18.5 C-6.2,-24.8 6.2,-24.8 5.6,-18.5 "
            "Q4.2,2 2.6,20.5 C2.6,24.4 -2.6,24.4 -2.6,20.5 Q-4.2,2 -5.6,-18.5 Z")
    stubs = [(-5.9, -12, -35), (5.2, -4, 30), (-4.6, 4.5, -30), (3.9, 12, 35)]
    shapes = [("path", dict(d=body, fill=WOOD))]
    for x, y, angle in stubs:
        shapes.append(("ellipse", dict(cx=0, cy=0, rx=2.7, ry=2.1, fill=WOOD,
                                       transform=f"translate({x} {y}) rotate({angle})")))
    art = outlined(shapes, sw)
    for x, y, angle in stubs:   # the cut ends of lopped branches
        dx = 1.2 if x > 0 else -1.2
        art += tag("ellipse", cx=0, cy=0, rx=1.5, ry=1.25, fill=WOOD_CUT, stroke=WOOD_DARK,
                   stroke_width=sw * 0.8, transform=f"translate({x + dx} {y}) rotate({angle})")
    # bark: a few dark streaks and knots
    art += tag("path", d="M-2.4,-19 Q-2.8,-6 -1.2,8 M1.6,-16 Q2,-8 1.4,-1 M0.6,6 Q0.4,13 0,19",
               fill="none", stroke=WOOD_DARK, stroke_width=sw * 0.9, stroke_linecap="round")
    art += tag("ellipse", cx=2.2, cy=-19.5, rx=1.2, ry=0.8, fill=WOOD_DARK)
    if rich:
        art += tag("path", d="M5.5,-20 C9,-24 12.5,-23 13.5,-26 C10,-27.5 6.5,-25.5 5.5,-20 Z",
                   fill=GREEN, stroke=INK, stroke_width=sw)
        art += tag("path", d="M-5.4,-15 C-9,-18 -12,-16.5 -13.5,-19 C-10,-21 -6.5,-19.5 -5.4,-15 Z",
                   fill=GREEN, stroke=INK, stroke_width=sw)
    return art


def sword(sw, rich=False):
    art = tag("path", d="M0,-24 L2.5,-18.5 L2.5,8.5 L-2.5,8.5 L-2.5,-18.5 Z", fill=STEEL,
              stroke=INK, stroke_width=sw, stroke_linejoin="round")
    art += tag("path", d="M0,-18 L0,7", stroke=STEEL_DARK, stroke_width=sw * 0.9)
    guard = [("rect", dict(x=-8.5, y=8.2, width=17, height=3.2, rx=1.4, fill=GOLD)),
             ("circle", dict(cx=-8.6, cy=9.8, r=1.9, fill=GOLD)),
             ("circle", dict(cx=8.6, cy=9.8, r=1.9, fill=GOLD)),
             ("rect", dict(x=-1.9, y=11, width=3.8, height=8.6, fill=BLUE)),
             ("circle", dict(cx=0, cy=21.4, r=2.6, fill=GOLD))]
    art += outlined(guard, sw)
    art += tag("path", d="M-1.9,13.4 L1.9,12.4 M-1.9,16.2 L1.9,15.2 M-1.9,19 L1.9,18",
               stroke=GOLD, stroke_width=sw * 0.9)
    if rich:
        art += tag("circle", cx=0, cy=9.8, r=1.1, fill=RED, stroke=INK, stroke_width=sw * 0.6)
    return art


def cup(sw, rich=False):
    shapes = [
        ("path", dict(d="M-9,-9.5 L9,-9.5 C9,-1.5 5,2.6 0,2.6 C-5,2.6 -9,-1.5 -9,-9.5 Z", fill=RED)),
        ("rect", dict(x=-10, y=-12.6, width=20, height=3.6, rx=1.3, fill=GOLD)),
        ("rect", dict(x=-1.7, y=2, width=3.4, height=7, fill=GOLD)),
        ("ellipse", dict(cx=0, cy=5.4, rx=3.5, ry=1.9, fill=GOLD)),
        ("path", dict(d="M-7.5,12.6 C-7.5,9.6 -3,8.6 0,8.2 C3,8.6 7.5,9.6 7.5,12.6 Z", fill=GOLD)),
    ]
    art = outlined(shapes, sw)
    art += tag("path", d="M-8.3,-5 Q0,-2.2 8.3,-5", fill="none", stroke=GOLD, stroke_width=1.6)
    if rich:
        for x in (-5, 0, 5):
            art += tag("circle", cx=x, cy=-0.8 if x == 0 else -1.8, r=1.1, fill=GOLD,
                       stroke=INK, stroke_width=sw * 0.6)
        art += tag("circle", cx=0, cy=-11, r=0.9, fill=RED)
    return art


def coin(sw, rich=False):
    art = tag("circle", cx=0, cy=0, r=11.5, fill=GOLD, stroke=INK, stroke_width=sw)
    art += tag("circle", cx=0, cy=0, r=8.6, fill="#f7d35c", stroke=GOLD_DARK, stroke_width=max(sw, 0.9))
    for k in range(8):
        art += tag("ellipse", cx=0, cy=-4.1, rx=1.7, ry=3.2, fill=RED, stroke=INK,
                   stroke_width=sw * 0.6, transform=f"rotate({k * 45})")
    art += tag("circle", cx=0, cy=0, r=2, fill=GOLD, stroke=INK, stroke_width=sw * 0.7)
    if rich:
        for k in range(24):
            a = math.radians(k * 15)
            art += tag("circle", cx=10.05 * math.cos(a), cy=10.05 * math.sin(a), r=0.55,
                       fill=GOLD_DARK)
    return art


EMBLEMS = {1: club, 2: cup, 3: sword, 4: coin}


def emblem(suit, x, y, scale, rotate=0.0, flip=False, px=1.0, rich=False):
    """One emblem of the suit placed on the card; px is the outline width in card pixels."""
    return group(EMBLEMS[suit](px / scale, rich), place(x, y, scale, rotate, flip))


# ---- numerals ----------------------------------------------------------------------------
# Stroked digits in a 5 x 8 box: no font is needed, so every machine renders the same cards.

DIGITS = {
    "0": "M2.5,0 C4.2,0 5,1.7 5,4 C5,6.3 4.2,8 2.5,8 C0.8,8 0,6.3 0,4 C0,1.7 0.8,0 2.5,0 Z",
    "1": "M0.9,1.7 L3,0 L3,8",
    "2": "M0.2,1.9 C0.6,0.6 1.5,0 2.6,0 C3.9,0 4.8,0.9 4.8,2.2 C4.8,3.7 3.8,4.7 0.2,8 L5,8",
    "3": "M0.4,0 L4.7,0 L2.4,3.2 C4,3.1 5,4.2 5,5.6 C5,7.1 3.9,8 2.5,8 C1.4,8 0.6,7.6 0.1,6.8",
    "4": "M3.7,8 L3.7,0 L0,5.6 L5,5.6",
    "5": "M4.6,0 L0.9,0 L0.5,3.6 C1.1,3.1 1.8,2.9 2.5,2.9 C4,2.9 5,4 5,5.4 "
         "C5,7 3.9,8 2.4,8 C1.4,8 0.6,7.6 0.1,6.9",
    "6": "M4.4,0.4 C3.9,0.1 3.3,0 2.8,0 C1.1,0 0,1.9 0,4.6 C0,6.8 1,8 2.5,8 "
         "C4,8 5,6.9 5,5.4 C5,3.9 4,2.9 2.6,2.9 C1.4,2.9 0.4,3.7 0.1,4.8",
    "7": "M0,0 L5,0 L1.9,8",
    "8": "M2.5,3.7 C1.2,3.7 0.4,2.9 0.4,1.85 C0.4,0.8 1.2,0 2.5,0 C3.8,0 4.6,0.8 4.6,1.85 "
         "C4.6,2.9 3.8,3.7 2.5,3.7 C1,3.7 0,4.6 0,5.85 C0,7.1 1,8 2.5,8 C4,8 5,7.1 5,5.85 "
         "C5,4.6 4,3.7 2.5,3.7 Z",
}
DIGITS["9"] = DIGITS["6"]   # drawn as a 6 turned half round, below

NUMERAL_SCALE = 1.4
NUMERAL_ADVANCE = 7.0
NUMERAL_X, NUMERAL_Y = 9.0, 9.5


def numeral(rank, colour):
    strokes = ""
    for i, digit in enumerate(str(rank)):
        turn = " rotate(180 2.5 4)" if digit == "9" else ""
        strokes += tag("path", d=DIGITS[digit], transform=f"translate({i * NUMERAL_ADVANCE} 0){turn}")
    return group(strokes, f"translate({NUMERAL_X} {NUMERAL_Y}) scale({NUMERAL_SCALE})", fill="none",
                 stroke=colour, stroke_width=1.75 / NUMERAL_SCALE, stroke_linecap="round",
                 stroke_linejoin="round")


# ---- card frame --------------------------------------------------------------------------

def frame(suit):
    colour = SUITS[suit][1]
    left, right = FRAME_INSET, WIDTH - FRAME_INSET
    top, bottom = FRAME_INSET, HEIGHT - FRAME_INSET
    breaks = FRAME_BREAKS[suit]
    gap = 9.0
    cuts = [left + (right - left) * (i + 1) / (breaks + 1) for i in range(breaks)]
    path = f"M{left},{top} L{left},{bottom} M{right},{top} L{right},{bottom} "
    for y in (top, bottom):
        x = left
        for c in cuts:
            path += f"M{_num(x)},{y} L{_num(c - gap / 2)},{y} "
            x = c + gap / 2
        path += f"M{_num(x)},{y} L{right},{y} "
    return tag("path", d=path.strip(), fill="none", stroke=colour, stroke_width=1)


# ---- pip cards ---------------------------------------------------------------------------

ROW_TOP, ROW_BOTTOM = 34.0, HEIGHT - 34.0
COL_L, COL_R = 31.0, 69.0


def compact_layout(n):
    """Positions of coins and cups on the cards 2 to 9."""
    mid = CENTRE_Y
    top, bottom = ROW_TOP, ROW_BOTTOM
    upper = (top + mid) / 2
    lower = (mid + bottom) / 2
    c = CENTRE_X
    sides = lambda ys: [(x, y) for y in ys for x in (COL_L, COL_R)]
    return {
        2: [(c, top + 2), (c, bottom - 2)],
        3: [(c, top), (c, mid), (c, bottom)],
        4: sides([top + 2, bottom - 2]),
        5: sides([top + 2, bottom - 2]) + [(c, mid)],
        6: sides([top, mid, bottom]),
        7: sides([top, mid, bottom]) + [(c, upper)],
        8: [(x, y) for y in (top, bottom) for x in (28.0, c, 72.0)] + [(COL_L, mid), (COL_R, mid)],
        9: [(x, y) for y in (top, mid, bottom) for x in (28.0, c, 72.0)],
    }[n]


def compact_pips(suit, n):
    scale = {2: 1.05, 4: 1.15}[suit] if n <= 6 else {2: 0.95, 4: 1.0}[suit]
    if n >= 8:
        scale = {2: 0.88, 4: 0.92}[suit]
    return "".join(emblem(suit, x, y, scale) for x, y in compact_layout(n))


def long_pips(suit, n):
    """Swords and clubs: a crossed pair for 2, with an upright one through it for 3; from 4 on
    the places of the coins, each side one leaning its far end in towards the middle, which
    draws the pack together and keeps the corners free for the numerals."""
    unit = EMBLEM_LENGTH[suit]
    if n <= 3:
        art = "".join(emblem(suit, CENTRE_X, CENTRE_Y, 84 / unit, a) for a in (-28, 28))
        return art + (emblem(suit, CENTRE_X, CENTRE_Y, 84 / unit) if n == 3 else "")
    length = {4: 50, 5: 48, 6: 36, 7: 36, 8: 36, 9: 33}[n]
    art = ""
    for x, y in compact_layout(n):
        side = (x > CENTRE_X) - (x < CENTRE_X)
        half = (y > CENTRE_Y) - (y < CENTRE_Y)
        art += emblem(suit, x, y, length / unit, 12 * side * half)
    return art


def ace(suit):
    scale = {1: 2.15, 2: 2.7, 3: 2.2, 4: 2.75}[suit]
    return emblem(suit, CENTRE_X, CENTRE_Y, scale, px=1.3, rich=True)


# ---- figures -----------------------------------------------------------------------------

def head(x, y, hair="#5a3a1e", beard=None, r=7.2):
    """A face in three-quarter view looking to the left."""
    art = tag("circle", cx=x, cy=y, r=r, fill=SKIN, stroke=INK, stroke_width=1)
    art += tag("path", d=f"M{x - r + 0.6},{y - 1} C{x - r},{y - r - 2} {x + r + 1},{y - r - 2} "
                         f"{x + r},{y + 1} L{x + r - 1},{y + r - 1} C{x + 3},{y + 2} {x + 1},{y - 3} "
                         f"{x - r + 0.6},{y - 1} Z", fill=hair, stroke=INK, stroke_width=0.8)
    art += tag("circle", cx=x - 3.2, cy=y + 0.8, r=0.95, fill=INK)
    art += tag("path", d=f"M{x - 5.6},{y + 1.5} L{x - 6.6},{y + 3.6} L{x - 5.3},{y + 3.9}",
               fill="none", stroke=INK, stroke_width=0.7, stroke_linejoin="round")
    art += tag("path", d=f"M{x - 5},{y + 5.2} L{x - 2.6},{y + 5}", stroke="#a3473a", stroke_width=0.9)
    if beard:
        art += tag("path", d=f"M{x - r + 0.8},{y + 2} C{x - 6},{y + r + 6} {x + 2},{y + r + 7} "
                             f"{x + r - 0.5},{y + 2} C{x + 3},{y + 4.5} {x - 1},{y + 3.6} "
                             f"{x - 3},{y + 4} L{x - 3},{y + 6} L{x - 6},{y + 6.2} Z",
                   fill=beard, stroke=INK, stroke_width=0.8, stroke_linejoin="round")
    return art


def leg(x0, y0, x1, y1, colour, width=5.2):
    return (tag("path", d=f"M{x0},{y0} L{x1},{y1}", stroke=INK, stroke_width=width + 2,
                stroke_linecap="round")
            + tag("path", d=f"M{x0},{y0} L{x1},{y1}", stroke=colour, stroke_width=width,
                  stroke_linecap="round"))


def shoe(x, y):
    return tag("path", d=f"M{x + 3},{y - 2.5} L{x - 3},{y - 2.5} C{x - 6},{y - 2} {x - 7},{y + 1} "
                         f"{x - 5.5},{y + 1.2} L{x + 3.2},{y + 1.2} Z", fill=INK)


def arm(x0, y0, x1, y1, colour, width=5.0):
    return leg(x0, y0, x1, y1, colour, width) + tag("circle", cx=x1, cy=y1, r=2.4, fill=SKIN,
                                                    stroke=INK, stroke_width=0.9)


def held(suit, x, y, pose, size=1.0):
    """The emblem in a figure's hand at (x, y); pose 'raised', 'shoulder' or 'front'.
    Swords and clubs are turned about the point where the hand grips them."""
    if suit == 2:
        return emblem(2, x, y - 12 * size, 0.9 * size)
    if suit == 4:
        return emblem(4, x, y - 9 * size, 0.85 * size)
    if suit == 3:
        angle, grip, s = {"raised": 8, "shoulder": 12, "front": 0}[pose], 15.5, 1.18 * size
    else:
        angle, grip, s = {"raised": -14, "shoulder": 22, "front": 6}[pose], 14.0, 1.12 * size
    a = math.radians(angle)
    return emblem(suit, x + grip * s * math.sin(a), y - grip * s * math.cos(a), s, angle)


def sota(suit):
    _, _, main, second = SUITS[suit]
    art = leg(45.5, 92, 44, 121, second) + leg(54.5, 92, 57, 121, second)
    art += shoe(44, 124) + shoe(57.5, 124)
    # doublet with a flared skirt
    art += tag("path", d="M39,45 C42,41 58,41 61,45 L64,74 L70,97 C58,101 42,101 30,97 L36,74 Z",
               fill=main, stroke=INK, stroke_width=1, stroke_linejoin="round")
    art += tag("path", d="M36.5,72 L63.5,72 L63.8,76 L36.2,76 Z", fill=GOLD, stroke=INK, stroke_width=0.8)
    art += tag("path", d="M50,46 L50,71 M44,46.5 L43,71 M56,46.5 L57,71", stroke=GOLD, stroke_width=1.3)
    art += tag("path", d="M40,80 L38,96 M50,80 L50,99 M60,80 L62,96", stroke=INK, stroke_width=0.7,
               opacity=0.6)
    # cape over the left shoulder
    art += tag("path", d="M39,45 C33,50 30,70 26,92 L35,90 L38,56 Z", fill=second, stroke=INK,
               stroke_width=1, stroke_linejoin="round")
    art += arm(40, 50, 37, 76, main)
    hand = (66, 62)
    art += held(suit, *hand, "raised") if suit in (1, 3) else ""
    art += arm(60, 50, *hand, main)
    art += held(suit, *hand, "raised") if suit in (2, 4) else ""
    art += tag("ellipse", cx=50, cy=42.5, rx=8, ry=3, fill=WHITE, stroke=INK, stroke_width=0.9)
    art += head(50, 33)
    # beret with a feather
    art += tag("path", d="M40.5,29 C40,21 58,19 60.5,27 C56,26.5 46,27 40.5,29 Z", fill=second,
               stroke=INK, stroke_width=0.9)
    art += tag("path", d="M56,24 C60,17 66,15 70,15 C66,18 62,21 58,26 Z", fill=WHITE, stroke=INK,
               stroke_width=0.8)
    return art


def limb(points, colour, width):
    """A leg bent at its joints: an ink stroke with the colour stroked inside it."""
    d = "M" + " L".join(f"{_num(x)},{_num(y)}" for x, y in points)
    style = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    return (tag("path", d=d, stroke=INK, stroke_width=width + 2, **style)
            + tag("path", d=d, stroke=colour, stroke_width=width, **style))


def hoof(x, y):
    return tag("path", d=f"M{x - 3.2},{y + 2.5} L{x - 2.6},{y - 0.5} L{x + 2.6},{y - 0.5} "
                         f"L{x + 3.2},{y + 2.5} Z", fill=INK)


def horse():
    """A pale horse walking to the left, its near fore leg lifted."""
    coat, far, mane = "#ece5d6", "#cbbfa8", "#6b5440"
    art = limb([(40, 96), (37, 111), (33, 122)], far, 4.4) + hoof(33, 122)
    art += limb([(66, 96), (70, 110), (67, 122)], far, 4.4) + hoof(67, 122)
    art += tag("path", d="M76,82 C86,84 89,98 86,113 C83,107 80,100 75,96 Z", fill=mane, stroke=INK,
               stroke_width=0.9, stroke_linejoin="round")
    art += tag("path", d="M33,88 C31,82 29,77 26,72 L19,76 C15,77 11,75 11.5,71.5 L20,58 "
                         "C22,55.5 26,55 28.5,57 C35,62 40,70 44,76 C55,78 66,77 74,77 "
                         "C81,78 84,87 80,95 C78,99 73,100 68,100 L41,100 C36,100 33,95 33,88 Z",
               fill=coat, stroke=INK, stroke_width=1, stroke_linejoin="round")
    art += tag("path", d="M27,57.5 L28,50 L31.5,58.5 Z", fill=coat, stroke=INK, stroke_width=0.8,
               stroke_linejoin="round")
    art += tag("path", d="M28.5,57 C35,62 40,70 44,76 L40.5,77 L39,72.5 L36.5,72 L35,67.5 L32.5,66.5 "
                         "L31,62.5 L28,61 Z", fill=mane, stroke=INK, stroke_width=0.8,
               stroke_linejoin="round")
    art += tag("circle", cx=21.8, cy=62, r=1, fill=INK)
    art += tag("path", d="M13.2,71 L15,70.2", stroke=INK, stroke_width=0.9)
    art += tag("path", d="M25,58 L16,73.5 M25,58 L26.5,71.5 M17.5,72 L36,76", fill="none",
               stroke="#8a3a1c", stroke_width=1)
    art += limb([(44, 96), (42, 108), (47, 116)], coat, 4.8) + hoof(48.5, 117.5)
    art += limb([(62, 96), (64, 110), (61, 122)], coat, 4.8) + hoof(61, 122)
    return art


def caballo(suit):
    _, _, main, second = SUITS[suit]
    art = horse()
    # saddle cloth
    art += tag("path", d="M46,76.5 L70,77 L68,95 L48,95 Z", fill=main, stroke=INK, stroke_width=1,
               stroke_linejoin="round")
    art += tag("path", d="M48.3,92 L68.2,92", stroke=GOLD, stroke_width=2)
    art += limb([(56, 76), (50, 87), (52, 97)], second, 5) + shoe(51, 100)
    art += tag("path", d="M48,77 C47,67 49,57 52,54 L61,54 C64,58 65,68 64,78 Z", fill=main,
               stroke=INK, stroke_width=1, stroke_linejoin="round")
    art += tag("path", d="M47.6,72.5 L64.4,72.5", stroke=GOLD, stroke_width=2)
    hand = (72, 46)
    # the rider's emblem is smaller than a page's, or a raised sword would leave the card
    art += held(suit, *hand, "raised", 0.82) if suit in (1, 3) else ""
    art += arm(60, 58, *hand, main, 4.6)
    art += held(suit, *hand, "raised", 0.9) if suit in (2, 4) else ""
    art += arm(51, 59, 38, 73, main, 4.6)
    art += tag("ellipse", cx=56.5, cy=53.5, rx=6.5, ry=2.5, fill=WHITE, stroke=INK, stroke_width=0.9)
    art += head(56.5, 45, r=6.6)
    art += tag("path", d="M47.5,42 C47.5,34 65.5,33 65.5,41 C59.5,39 53.5,39 47.5,42 Z", fill=second,
               stroke=INK, stroke_width=0.9)
    art += tag("path", d="M45.5,42.5 C51.5,40 61.5,39.5 67.5,41.5", fill="none", stroke=INK,
               stroke_width=1.2)
    return art


def rey(suit):
    _, _, main, second = SUITS[suit]
    art = shoe(44, 126) + shoe(56, 126)
    # long robe
    art += tag("path", d="M39,47 C43,43 57,43 61,47 L68,123 C56,126 44,126 32,123 Z", fill=main,
               stroke=INK, stroke_width=1, stroke_linejoin="round")
    art += tag("path", d="M50,48 L50,123", stroke=GOLD, stroke_width=2.4)
    art += tag("path", d="M35,116 C45,119 55,119 65,116", fill="none", stroke=GOLD, stroke_width=2.4)
    # cape with ermine edges
    art += tag("path", d="M38,47 C32,56 30,90 30,121 L36,123 C35,98 37,70 42,55 Z", fill=second,
               stroke=INK, stroke_width=1, stroke_linejoin="round")
    art += tag("path", d="M62,47 C68,56 70,90 70,121 L64,123 C65,98 63,70 58,55 Z", fill=second,
               stroke=INK, stroke_width=1, stroke_linejoin="round")
    art += tag("path", d="M40,46 C45,50 55,50 60,46 L61,52 C55,55 45,55 39,52 Z", fill=WHITE, stroke=INK,
               stroke_width=0.9)
    for x, y in ((44, 51), (50, 52.5), (56, 51)):
        art += tag("path", d=f"M{x},{y - 1.2} L{x},{y + 1.2}", stroke=INK, stroke_width=1.1)
    hand = (65, 70)
    art += held(suit, *hand, "front") if suit in (1, 3) else ""
    art += arm(59, 56, *hand, main, 5.2)
    art += held(suit, *hand, "front") if suit in (2, 4) else ""
    art += arm(41, 56, 41, 80, main, 5.2)
    art += head(50, 35, hair="#8a8a8a", beard="#9b9b9b")
    # crown
    art += tag("path", d="M41.5,31 L40.5,20 L44.5,25 L47.5,17.5 L50.5,24.5 L53.5,17.5 L56.5,25 "
                         "L60.5,20 L59.5,31 Z", fill=GOLD, stroke=INK, stroke_width=0.9,
               stroke_linejoin="round")
    art += tag("path", d="M41.3,28.2 L59.7,28.2", stroke=GOLD_DARK, stroke_width=1.2)
    art += tag("circle", cx=50.3, cy=26.3, r=1.2, fill=RED)
    return art


FIGURES = {10: sota, 11: caballo, 12: rey}


# ---- whole cards -------------------------------------------------------------------------

def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{body}</svg>\n')


def card_svg(suit, rank):
    colour = SUITS[suit][1]
    body = tag("rect", width=WIDTH, height=HEIGHT, fill=WHITE)
    body += tag("rect", x=0.5, y=0.5, width=WIDTH - 1, height=HEIGHT - 1, rx=5, fill=WHITE,
                stroke=BORDER, stroke_width=1)
    body += frame(suit)
    if rank == 1:
        body += ace(suit)
    elif rank <= 9:
        body += (long_pips if suit in (1, 3) else compact_pips)(suit, rank)
    else:
        body += FIGURES[rank](suit)
    body += numeral(rank, colour)
    body += group(numeral(rank, colour), f"rotate(180 {CENTRE_X} {CENTRE_Y})")
    return svg(WIDTH, HEIGHT, body)


def icon_svg(size):
    """The back of a card, upright, on nothing. Small sizes get a simpler pattern."""
    u = size / 16.0
    w = round(size * 0.70)
    h = size - 2 * max(1, round(size / 24))
    x = (size - w) / 2
    y = (size - h) / 2
    edge = max(1.0, round(u * 1.0))
    body = tag("rect", x=x + edge / 2, y=y + edge / 2, width=w - edge, height=h - edge,
               rx=max(1.5, 2 * u), fill="#2f8f45", stroke="#7a4519", stroke_width=edge)
    if size >= 24:
        inset = edge + max(1, round(u))
        ix, iy, iw, ih = x + inset, y + inset, w - 2 * inset, h - 2 * inset
        body += tag("rect", x=ix, y=iy, width=iw, height=ih, fill="#3fae58")
        # a lattice of darker diamonds, as on the back of the cards
        step = iw / 3
        lines = ""
        for k in range(-6, 7):
            lines += f"M{_num(ix + k * step)},{_num(iy)} l{_num(ih)},{_num(ih)} "
            lines += f"M{_num(ix + iw - k * step)},{_num(iy)} l{_num(-ih)},{_num(ih)} "
        body += tag("clipPath", tag("rect", x=ix, y=iy, width=iw, height=ih), id="inside")
        body += tag("path", d=lines.strip(), stroke="#1f6b31", stroke_width=max(1.0, u * 0.8),
                    clip_path="url(#inside)")
        body += tag("circle", cx=size / 2, cy=size / 2, r=iw * 0.22, fill="#f0bb2b",
                    stroke="#7a4519", stroke_width=max(1.0, u * 0.6))
    else:
        body += tag("rect", x=x + 2 * edge, y=y + 2 * edge, width=w - 4 * edge, height=h - 4 * edge,
                    fill="#3fae58")
    return svg(size, size, body)
