"""Images for the resource build: PNG in and out through Pillow; packed DIBs and .ico files out.

The DIBs and the icon file are written here byte by byte, not by an image library: they go into
the executable, which must come out the same, byte for byte, on every machine that builds it,
and every header field of theirs (the 40-byte BITMAPINFOHEADER, the resolution, the icon's
palettes and masks) is fixed by the game, not left to a library's defaults and versions.
Images are kept as (width, height, rows), rows top first, each row a list of (r, g, b, a) tuples.
"""

import struct

from PIL import Image

CARD_WIDTH = 100
CARD_HEIGHT = 139
PELS_PER_METRE = 3780  # 96 dpi


def read_png(path):
    """Decodes a PNG, as rsvg-convert writes them, to RGBA rows."""
    with Image.open(path) as image:
        rgba = image.convert("RGBA")
    width, height = rgba.size
    data = list(rgba.getdata())
    return width, height, [data[y * width:(y + 1) * width] for y in range(height)]


def write_png(path, width, height, rows):
    """Writes RGBA rows as a PNG."""
    image = Image.new("RGBA", (width, height))
    image.putdata([pixel for row in rows for pixel in row])
    image.save(path)


def over_white(pixel):
    """Flattens one RGBA pixel onto white: the cards have no transparency."""
    r, g, b, a = pixel
    return tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))


def info_header(width, height, bits, size_image=0, pels_per_metre=PELS_PER_METRE):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, size_image,
                       pels_per_metre, pels_per_metre, 0, 0)


def card_dib(width, height, rows):
    """Packed 24-bit DIB, bottom-up, no colour table: what LoadImage wants for a card."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for pixel in row:
            r, g, b = over_white(pixel)
            line.extend((b, g, r))
        line.extend(b"\0" * (stride - len(line)))
        pixels.extend(line)
    return info_header(width, height, 24) + bytes(pixels)


def write_bmp(path, dib):
    """A .bmp file is the packed DIB behind a 14-byte file header, which windres drops again."""
    header_size = struct.unpack_from("<I", dib)[0]
    bits = struct.unpack_from("<H", dib, 14)[0]
    colours = struct.unpack_from("<I", dib, 32)[0] or (1 << bits if bits <= 8 else 0)
    offset = 14 + header_size + 4 * colours
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, offset) + dib)


def read_bmp(path):
    """Reads back a 24-bit bottom-up .bmp written by write_bmp, as opaque RGBA rows."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x], 255)
                     for x in range(width)])
    return width, height, rows


# ---- icons -------------------------------------------------------------------------------

def _opaque(pixel):
    return pixel[3] >= 128


def median_cut(colours, count):
    """Reduces a list of RGB colours to at most `count` representative ones."""
    boxes = [list(colours)]
    while len(boxes) < count:
        best = None
        for i, box in enumerate(boxes):
            if len(set(box)) < 2:
                continue
            spans = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(3)]
            score = max(spans) * len(box)
            if best is None or score > best[0]:
                best = (score, i, spans.index(max(spans)))
        if best is None:
            break
        _, i, channel = best
        box = sorted(boxes.pop(i), key=lambda c: c[channel])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    return [tuple(sum(c[k] for c in box) // len(box) for k in range(3)) for box in boxes if box]


def _nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def _and_mask(size, rows):
    stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, pixel in enumerate(row):
            if not _opaque(pixel):
                line[x // 8] |= 0x80 >> (x % 8)
        mask.extend(line)
    return bytes(mask)


def icon_image(size, rows, bits, palette=None):
    """One icon image as a DIB: header with doubled height, palette, XOR pixels, AND mask.

    Transparent pixels get palette entry 0 (black) under a set mask bit, so that the
    classic mask-then-XOR drawing leaves the background alone."""
    xor = bytearray()
    if bits == 32:
        for row in reversed(rows):
            for r, g, b, a in row:
                xor.extend((b, g, r, a))
        table = b""
    else:
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
        table += b"\0" * (4 * (1 << bits) - len(table))
        stride = ((size * bits + 31) // 32) * 4
        for row in reversed(rows):
            indices = [(_nearest(palette[1:], p[:3]) + 1) if _opaque(p) else 0 for p in row]
            line = bytearray(stride)
            for x, index in enumerate(indices):
                if bits == 8:
                    line[x] = index
                else:
                    line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            xor.extend(line)
    mask = _and_mask(size, rows)
    # icon images leave the resolution at 0, as icon readers expect
    header = info_header(size, 2 * size, bits, len(xor) + len(mask), 0)
    return header + table + bytes(xor) + mask


def write_ico(path, images):
    """images: list of (size, bits, rows); the palette of each depth is chosen here."""
    entries = []
    for size, bits, rows in images:
        palette = None
        if bits <= 8:
            opaque = [p[:3] for row in rows for p in row if _opaque(p)]
            palette = [(0, 0, 0)] + median_cut(opaque, (1 << bits) - 1)
        colour_count = 16 if bits == 4 else 0
        entries.append((size, colour_count, bits, icon_image(size, rows, bits, palette)))
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    body = b""
    for size, colour_count, bits, image in entries:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bits,
                                 len(image), offset + len(body))
        body += image
    with open(path, "wb") as f:
        f.write(directory + body)
