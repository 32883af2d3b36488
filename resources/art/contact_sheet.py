"""Lays the rendered cards and the icon out on one picture of the table.

    contact_sheet.py RENDER_DIR OUT.png [--scaled]

RENDER_DIR is what render_resources.py wrote. Rows are the suits (bastos, copas, espadas,
oros), columns the ranks 1 to 12, then a row with the icon at every size. With --scaled
every card is shrunk to 80 x 111 the way the information panel gets it (a BLACKONWHITE
stretch, which ANDs the dropped pixels into the kept ones), to check that nothing thin
and light disappears.
"""

import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pixels  # noqa: E402

TABLE_GREEN = (0, 166, 0, 255)
MARGIN, GAP = 12, 8
PANEL_SIZE = (80, 111)


def shrink_and(width, height, rows, new_width, new_height):
    """Every destination pixel is the bitwise AND of the source pixels that fall on it."""
    out = [[(255, 255, 255, 255)] * new_width for _ in range(new_height)]
    for y in range(height):
        ty = y * new_height // height
        for x in range(width):
            tx = x * new_width // width
            r, g, b, _ = rows[y][x]
            o = out[ty][tx]
            out[ty][tx] = (o[0] & r, o[1] & g, o[2] & b, 255)
    return new_width, new_height, out


def icon_images(path):
    """The 32-bit images of an .ico file as (size, rows)."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        w, _, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if bits != 32:
            continue
        w = w or 256
        start = offset + 40
        rows = []
        for y in range(w):
            line = start + (w - 1 - y) * w * 4
            rows.append([(data[line + 4 * x + 2], data[line + 4 * x + 1], data[line + 4 * x],
                          data[line + 4 * x + 3]) for x in range(w)])
        images.append((w, rows))
    return images


def paste(canvas, left, top, rows):
    for y, row in enumerate(rows):
        for x, (r, g, b, a) in enumerate(row):
            under = canvas[top + y][left + x]
            canvas[top + y][left + x] = tuple((c * a + u * (255 - a) + 127) // 255
                                              for c, u in zip((r, g, b), under[:3])) + (255,)


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("render_dir")
    parser.add_argument("out")
    parser.add_argument("--scaled", action="store_true")
    args = parser.parse_args()

    card_w, card_h = PANEL_SIZE if args.scaled else (pixels.CARD_WIDTH, pixels.CARD_HEIGHT)
    icons = icon_images(os.path.join(args.render_dir, "solitario.ico"))
    icon_row = max(size for size, _ in icons)
    width = 2 * MARGIN + 12 * card_w + 11 * GAP
    height = 2 * MARGIN + 4 * card_h + 4 * GAP + icon_row
    canvas = [[TABLE_GREEN] * width for _ in range(height)]

    for row, suit in enumerate((1, 2, 3, 4)):
        for column, rank in enumerate(range(1, 13)):
            path = os.path.join(args.render_dir, "cards", f"{suit * 100 + rank}.bmp")
            w, h, rows = pixels.read_bmp(path)
            if args.scaled:
                w, h, rows = shrink_and(w, h, rows, card_w, card_h)
            paste(canvas, MARGIN + column * (card_w + GAP), MARGIN + row * (card_h + GAP), rows)

    left = MARGIN
    top = MARGIN + 4 * (card_h + GAP)
    for size, rows in icons:
        paste(canvas, left, top + (icon_row - size) // 2, rows)
        left += size + GAP
    pixels.write_png(args.out, width, height, canvas)


if __name__ == "__main__":
    main()
