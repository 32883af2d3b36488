#!/usr/bin/env python3
"""Converts PNG pictures to binary PPM (P6), which the native tests read without an image
library.

usage: png_to_ppm.py OUT_DIR PNG...

Each OUT_DIR/<name>.ppm is written beside itself and moved into place when whole.
"""
import os
import sys

from PIL import Image


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(sys.argv) < 3:
        print("png_to_ppm.py: needs an output folder and at least one PNG (--help)", file=sys.stderr)
        return 2
    out = sys.argv[1]
    for path in sys.argv[2:]:
        if not path.endswith(".png") or not os.path.isfile(path):
            print(f"png_to_ppm.py: not a PNG file: {path}", file=sys.stderr)
            return 2
    os.makedirs(out, exist_ok=True)
    for path in sys.argv[2:]:
        target = os.path.join(out, os.path.basename(path)[:-len(".png")] + ".ppm")
        with Image.open(path) as image:
            image.convert("RGB").save(target + ".new", format="PPM")
        os.replace(target + ".new", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
