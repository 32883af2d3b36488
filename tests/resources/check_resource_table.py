"""Checks the resource table of built executables against what the program and the shell
expect of it, reading it with pefile rather than with anything of ours, so that the 32-bit
build is checked without being run.

    check_resource_table.py [--rendered DIR] EXE...

Every card picture must show its own card: its corner numeral is read in the suit's colour and
with the shape that the other three suits give that rank. With --rendered, each picture must
also be, byte for byte, the one the artwork renders for its code (DIR/<code>.bmp).
Prints every mismatch and exits with 1 if there is any.
"""

import colorsys
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checker import Checker  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 2, 3, 14, 24
LANG_EN_US = 1033

CARD_IDS = [suit * 100 + rank for suit in (1, 2, 3, 4) for rank in range(1, 13)]
CARD_BYTES = 41740
# field: (offset, struct format, value) of the card BITMAPINFOHEADER
CARD_HEADER = {
    "biSize": (0, "<I", 40),
    "biWidth": (4, "<i", 100),
    "biHeight": (8, "<i", 139),
    "biPlanes": (12, "<H", 1),
    "biBitCount": (14, "<H", 24),
    "biCompression": (16, "<I", 0),
    "biSizeImage": (20, "<I", 0),
    "biXPelsPerMeter": (24, "<i", 3780),
    "biYPelsPerMeter": (28, "<i", 3780),
    "biClrUsed": (32, "<I", 0),
    "biClrImportant": (36, "<I", 0),
}

BMP_FILE_HEADER_BYTES = 14  # what windres drops from a .bmp file
CARD_WIDTH, CARD_HEIGHT = 100, 139
CARD_ROW_BYTES = CARD_WIDTH * 3
# The top-left numeral of a card, clear of the frame, in pixels from the top-left corner.
NUMERAL_BOX = [(x, y) for y in range(8, 23) for x in range(8, 28)]
# The numeral's ink: the commonest clearly coloured pixel of the box. A pixel is part of the
# numeral when it lies on the line from white to the ink and at least half way along it:
# antialiased edges count by coverage, and emblems of other colours drop out.
COLOURED = 60
INK_COVERAGE = 0.5
INK_OFF_LINE = 40
# The artwork writes each suit's numerals in its own colour: hue ranges in degrees.
SUIT_HUES = {1: ("green", 90, 150), 2: ("red", 330, 375), 3: ("blue", 200, 240),
             4: ("ochre", 25, 55)}

ICON_GROUP_ID = 500
# RT_ICON id: (size, bits per pixel, colour count in the directory, bytes)
ICONS = {
    1: (48, 4, 16, 1640), 2: (32, 4, 16, 744), 3: (24, 4, 16, 488), 4: (16, 4, 16, 296),
    5: (48, 8, 0, 3752), 6: (32, 8, 0, 2216), 7: (24, 8, 0, 1736), 8: (16, 8, 0, 1384),
    9: (48, 32, 0, 9640), 10: (32, 32, 0, 4264), 11: (24, 32, 0, 2440), 12: (16, 32, 0, 1128),
}

ASM = "{urn:schemas-microsoft-com:asm.v1}"
OWN_IDENTITY = {"processorArchitecture": "x86", "version": "0.0.0.0", "type": "win32"}
COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "x86",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}


def ids(entries):
    """Resource ids in order: numbers first, then any names."""
    return sorted(entries, key=lambda key: (isinstance(key, str), key))


def resource_table(path):
    """{type id: {name id: {language id: bytes}}} with every name and type numeric."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    table = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return table
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        kind_key = kind.id if kind.id is not None else str(kind.name)
        for name in kind.directory.entries:
            name_key = name.id if name.id is not None else str(name.name)
            for lang in name.directory.entries:
                entry = lang.data.struct
                table.setdefault(kind_key, {}).setdefault(name_key, {})[lang.id] = \
                    pe.get_data(entry.OffsetToData, entry.Size)
    return table


def single(check, table, kind, name, what):
    """The data of a resource that must exist once, in US English only."""
    languages = table.get(kind, {}).get(name, {})
    if not check.expect(languages, f"{what}: missing"):
        return None
    check.equal(sorted(languages), [LANG_EN_US], f"{what}: languages")
    return languages.get(LANG_EN_US)


def check_cards(check, table, rendered):
    check.equal(ids(table.get(RT_BITMAP, {})), CARD_IDS, "RT_BITMAP ids")
    pictures = {}
    for card in CARD_IDS:
        data = single(check, table, RT_BITMAP, card, f"bitmap {card}")
        if data is None:
            continue
        if not check.equal(len(data), CARD_BYTES, f"bitmap {card}: bytes"):
            continue
        header_ok = True
        for field, (offset, fmt, value) in CARD_HEADER.items():
            header_ok &= check.equal(struct.unpack_from(fmt, data, offset)[0], value,
                                     f"bitmap {card}: {field}")
        if header_ok:
            pictures[card] = data
        if rendered is not None:
            with open(os.path.join(rendered, f"{card}.bmp"), "rb") as f:
                drawn = f.read()[BMP_FILE_HEADER_BYTES:]
            check.expect(data == drawn, f"bitmap {card}: not the picture rendered for {card}")
    check_card_numerals(check, pictures)


def pixel(dib, x, y):
    """(r, g, b) of a card DIB at x, y counted from the top-left; the rows are stored bottom up."""
    at = 40 + (CARD_HEIGHT - 1 - y) * CARD_ROW_BYTES + 3 * x
    blue, green, red = dib[at:at + 3]
    return red, green, blue


def numeral(dib):
    """(hue of the numeral's ink in degrees, the set of pixels it covers)."""
    box = [pixel(dib, x, y) for x, y in NUMERAL_BOX]
    coloured = Counter(p for p in box if max(p) - min(p) > COLOURED)
    if not coloured:
        return None, frozenset()
    ink = coloured.most_common(1)[0][0]
    hue = colorsys.rgb_to_hsv(*(c / 255 for c in ink))[0] * 360
    towards_ink = [255 - c for c in ink]
    length = sum(c * c for c in towards_ink)
    covered = set()
    for place, p in zip(NUMERAL_BOX, box):
        away = [255 - c for c in p]
        along = sum(a * b for a, b in zip(away, towards_ink)) / length
        off = sum((a - along * b) ** 2 for a, b in zip(away, towards_ink)) ** 0.5
        if along > INK_COVERAGE and off < INK_OFF_LINE:
            covered.add(place)
    return hue, frozenset(covered)


def overlap(a, b):
    return len(a & b) / len(a | b) if a | b else 0.0


def check_card_numerals(check, pictures):
    """Each picture shows its own card, read from the picture alone: the suit by the colour of
    its numeral, the rank by the numeral's shape, which must match the same rank in the other
    suits, on average, better than any other rank."""
    numerals = {card: numeral(dib) for card, dib in pictures.items()}
    for card, (hue, shape) in numerals.items():
        suit, rank = divmod(card, 100)
        name, low, high = SUIT_HUES[suit]
        if hue is None:
            check.expect(False, f"bitmap {card}: no coloured numeral in the top-left corner")
            continue
        check.expect(low <= hue <= high or low <= hue + 360 <= high,
                     f"bitmap {card}: numeral of hue {hue:.0f}, not {name} as for suit {suit}")
        overlaps = {}
        for other, (_, other_shape) in numerals.items():
            if other // 100 != suit:
                overlaps.setdefault(other % 100, []).append(overlap(shape, other_shape))
        likeness = {other_rank: sum(found) / len(found) for other_rank, found in overlaps.items()}
        if likeness:
            best = max(likeness, key=likeness.get)
            check.expect(best == rank,
                         f"bitmap {card}: its numeral reads as rank {best} in the other suits")


def check_icon_image(check, icon_id, data, size, bits, byte_count):
    what = f"icon image {icon_id}"
    check.equal(len(data), byte_count, f"{what}: bytes")
    if not check.expect(not data.startswith(b"\x89PNG"), f"{what}: stored as PNG, not as a DIB"):
        return
    if not check.expect(len(data) >= 40, f"{what}: shorter than a BITMAPINFOHEADER"):
        return
    header_size, width, height, planes, bit_count, compression = struct.unpack_from("<IiiHHI", data)
    check.equal(header_size, 40, f"{what}: biSize")
    check.equal(width, size, f"{what}: biWidth")
    check.equal(height, 2 * size, f"{what}: biHeight (colour pixels and mask)")
    check.equal(planes, 1, f"{what}: biPlanes")
    check.equal(bit_count, bits, f"{what}: biBitCount")
    check.equal(compression, 0, f"{what}: biCompression")
    colours = struct.unpack_from("<I", data, 32)[0] or ((1 << bits) if bits <= 8 else 0)
    xor_row = ((size * bits + 31) // 32) * 4
    and_row = ((size + 31) // 32) * 4
    check.equal(len(data), 40 + 4 * colours + size * (xor_row + and_row),
                f"{what}: header, palette, colour pixels and AND mask")
    if bits == 32:
        alphas = {data[40 + 4 * i + 3] for i in range(size * size)}
        check.expect(0 in alphas and 255 in alphas, f"{what}: no transparency in the alpha channel")


def check_icons(check, table):
    check.equal(ids(table.get(RT_GROUP_ICON, {})), [ICON_GROUP_ID], "RT_GROUP_ICON ids")
    check.equal(ids(table.get(RT_ICON, {})), sorted(ICONS), "RT_ICON ids")
    group = single(check, table, RT_GROUP_ICON, ICON_GROUP_ID, f"icon group {ICON_GROUP_ID}")
    if group is None:
        return
    reserved, kind, count = struct.unpack_from("<HHH", group)
    check.equal((reserved, kind, count), (0, 1, len(ICONS)), "icon group: reserved, type, count")
    if not check.equal(len(group), 6 + 14 * count, "icon group: bytes"):
        return
    for index in range(count):
        width, height, colour_count, entry_reserved, planes, bits, byte_count, icon_id = \
            struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        what = f"icon group entry {index + 1}"
        check.equal(icon_id, index + 1, f"{what}: RT_ICON id")
        expected = ICONS.get(icon_id)
        if expected is None:
            continue
        size, expected_bits, expected_colours, expected_bytes = expected
        check.equal((width, height), (size, size), f"{what}: size")
        check.equal(colour_count, expected_colours, f"{what}: colour count")
        check.equal(entry_reserved, 0, f"{what}: reserved")
        check.equal(planes, 1, f"{what}: planes")
        check.equal(bits, expected_bits, f"{what}: bits per pixel")
        check.equal(byte_count, expected_bytes, f"{what}: bytes")
        data = single(check, table, RT_ICON, icon_id, f"icon image {icon_id}")
        if data is not None:
            check.equal(len(data), byte_count, f"{what}: bytes against its image")
            check_icon_image(check, icon_id, data, size, expected_bits, expected_bytes)


def check_element(check, element, tag, attributes, what):
    check.equal(element.tag, ASM + tag, f"{what}: element")
    check.equal(dict(element.attrib), attributes, f"{what}: attributes")
    check.expect(not (element.text or "").strip(), f"{what}: holds text")
    check.expect(not (element.tail or "").strip(), f"{what}: followed by text")


def check_manifest(check, table):
    check.equal(ids(table.get(RT_MANIFEST, {})), [1], "RT_MANIFEST ids")
    data = single(check, table, RT_MANIFEST, 1, "manifest")
    if data is None:
        return
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        check.expect(False, "manifest: not UTF-8")
        return
    declaration = re.match(r'<\?xml\s+version="([^"]*)"\s+encoding="([^"]*)"\s+standalone="([^"]*)"\s*\?>',
                           text)
    if check.expect(declaration, "manifest: no XML declaration with version, encoding, standalone"):
        check.equal(declaration.groups(), ("1.0", "UTF-8", "yes"), "manifest: declaration")
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        check.expect(False, f"manifest: not well-formed XML ({error})")
        return
    check.expect(re.search(r'<assembly\s[^>]*xmlns="urn:schemas-microsoft-com:asm.v1"', text),
                 "manifest: assembly does not declare its namespace itself")
    check_element(check, root, "assembly", {"manifestVersion": "1.0"}, "manifest root")
    children = list(root)
    if not check.equal([c.tag for c in children], [ASM + "assemblyIdentity", ASM + "dependency"],
                       "manifest: children of assembly"):
        return
    own, dependency = children
    name = own.attrib.get("name", "")
    check.expect(name.strip(), "manifest: the program's assemblyIdentity has no name")
    check_element(check, own, "assemblyIdentity", dict(OWN_IDENTITY, name=name),
                  "manifest: the program's assemblyIdentity")
    check.equal(list(own), [], "manifest: children of the program's assemblyIdentity")
    check_element(check, dependency, "dependency", {}, "manifest: dependency")
    if not check.equal([c.tag for c in dependency], [ASM + "dependentAssembly"],
                       "manifest: children of dependency"):
        return
    dependent = dependency[0]
    check_element(check, dependent, "dependentAssembly", {}, "manifest: dependentAssembly")
    if not check.equal([c.tag for c in dependent], [ASM + "assemblyIdentity"],
                       "manifest: children of dependentAssembly"):
        return
    check_element(check, dependent[0], "assemblyIdentity", COMMON_CONTROLS,
                  "manifest: common controls identity")
    check.equal(list(dependent[0]), [], "manifest: children of the common controls identity")


def check_table(table, rendered=None):
    check = Checker()
    check.equal(ids(table), [RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_MANIFEST],
                "resource types")
    for kind, names in table.items():
        for name, languages in names.items():
            check.equal(sorted(languages), [LANG_EN_US], f"type {kind} id {name}: languages")
    check_cards(check, table, rendered)
    check_icons(check, table)
    check_manifest(check, table)
    return check.problems


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("--rendered", type=arguments.existing_folder,
                        help="folder of the rendered card pictures, <code>.bmp")
    parser.add_argument("executables", nargs="+", metavar="EXE", type=arguments.existing_file)
    args = parser.parse_args()
    status = 0
    for path in args.executables:
        problems = check_table(resource_table(path), args.rendered)
        for problem in problems:
            print(f"{path}: {problem}")
        if problems:
            print(f"{len(problems)} problem(s) in the resources of {path}")
            status = 1
        else:
            print(f"resources of {path}: as expected")
    return status


if __name__ == "__main__":
    sys.exit(main())
