"""Packs the Windows release: the game, its companion Pista, how to play them and the licence,
in one zip.

    release_zip.py ZIP EXE PISTA LEEME LICENSE

The zip depends on the contents of its inputs alone, so that anyone who rebuilds a published
release from its source gets the same bytes: every entry has the same fixed date, fixed
permissions and a fixed place in the order, and the texts are normalised whatever the
checkout did to their line ends.
"""

import os
import zipfile

import arguments

# The earliest date a zip entry can hold.
FIXED_DATE = (1980, 1, 1, 0, 0, 0)
UNIX = 3
REGULAR_FILE = 0o100000
EXECUTABLE_MODE = 0o755
TEXT_MODE = 0o644
COMPRESS_LEVEL = 9
# Notepad of every Windows the game runs on reads UTF-8 as such only after a byte-order mark,
# and older ones break lines only at CR LF.
UTF8_BOM = b"\xef\xbb\xbf"


def windows_text(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(UTF8_BOM):
        data = data[len(UTF8_BOM):]
    return UTF8_BOM + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def entry(name, mode):
    info = zipfile.ZipInfo(name, date_time=FIXED_DATE)
    info.create_system = UNIX
    info.external_attr = (REGULAR_FILE | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("zip", metavar="ZIP")
    for name in ("EXE", "PISTA", "LEEME", "LICENSE"):
        parser.add_argument(name.lower(), metavar=name, type=arguments.existing_file)
    args = parser.parse_args()
    zip_path, leeme, licence = args.zip, args.leeme, args.license
    programs = []
    for path in (args.exe, args.pista):
        with open(path, "rb") as f:
            programs.append(f.read())
    members = [
        (entry("Solitario.exe", EXECUTABLE_MODE), programs[0]),
        (entry("Pista.exe", EXECUTABLE_MODE), programs[1]),
        (entry("LEEME.txt", TEXT_MODE), windows_text(leeme)),
        (entry("LICENSE.txt", TEXT_MODE), windows_text(licence)),
    ]
    # Written aside and renamed, so that an interrupted run leaves no half zip for the build to
    # take as done.
    partial = zip_path + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for info, data in members:
            archive.writestr(info, data, compresslevel=COMPRESS_LEVEL)
    os.replace(partial, zip_path)


if __name__ == "__main__":
    main()
