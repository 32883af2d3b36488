"""Renders the artwork into the files the resource script embeds.

    render_resources.py OUT_DIR [--rsvg PATH]

writes OUT_DIR/svg/*.svg (the drawings), OUT_DIR/cards/<code>.bmp (48 cards, 24-bit,
100 x 139) and OUT_DIR/solitario.ico (the 12 icon images).
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import card_art  # noqa: E402
import pixels  # noqa: E402

CARD_CODES = [suit * 100 + rank for suit in (1, 2, 3, 4) for rank in range(1, 13)]
ICON_SIZES = (48, 32, 24, 16)
ICON_DEPTHS = (4, 8, 32)


def render(rsvg, svg_text, svg_path, png_path):
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run([rsvg, "--format=png", "-o", png_path, svg_path], check=True)
    return pixels.read_png(png_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--rsvg", default="rsvg-convert")
    args = parser.parse_args()

    svg_dir = os.path.join(args.out, "svg")
    card_dir = os.path.join(args.out, "cards")
    os.makedirs(svg_dir, exist_ok=True)
    os.makedirs(card_dir, exist_ok=True)

    for code in CARD_CODES:
        base = os.path.join(svg_dir, str(code))
        width, height, rows = render(args.rsvg, card_art.card_svg(code // 100, code % 100),
                                     base + ".svg", base + ".png")
        if (width, height) != (pixels.CARD_WIDTH, pixels.CARD_HEIGHT):
            sys.exit(f"card {code} rendered at {width} x {height}")
        pixels.write_bmp(os.path.join(card_dir, f"{code}.bmp"), pixels.card_dib(width, height, rows))

    rendered = {}
    for size in ICON_SIZES:
        base = os.path.join(svg_dir, f"icon{size}")
        rendered[size] = render(args.rsvg, card_art.icon_svg(size), base + ".svg", base + ".png")[2]
    # the order of the group: every size at 4 bits, then at 8, then at 32
    images = [(size, bits, rendered[size]) for bits in ICON_DEPTHS for size in ICON_SIZES]
    pixels.write_ico(os.path.join(args.out, "solitario.ico"), images)


if __name__ == "__main__":
    main()
