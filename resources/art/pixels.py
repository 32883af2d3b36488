"""Small image codecs for the resource build: PNG in and out, packed DIBs and .ico files out.

Only the Python standard library is used, so the build needs nothing beyond python3 and
rsvg-convert. Images are kept as (width, height, rows), rows top first, each row a list of
(r, g, b, a) tuples.
"""

import struct
import zlib

CARD_WIDTH = 100
CARD_HEIGHT = 139
PELS_PER_METRE = 3780  # 96 dpi


def read_png(path):
    """Decodes an 8-bit, non-interlaced RGB or RGBA PNG, as rsvg-convert writes them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos = 8
    idat = b""
    width = height = colour_type = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace:
                raise ValueError(f"{path}: unsupported PNG layout")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + pred) & 255
        previous = line
        if channels == 4:
            rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
        else:
            rows.append([tuple(line[x:x + 3]) + (255,) for x in range(0, stride, 3)])
    return width, height, rows


def write_png(path, width, height, rows):
    """Writes an RGBA PNG (filter 0 on every row: the files are small enough)."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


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
