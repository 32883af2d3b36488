"""Checks the Windows release zip of a build against what that build made, reading everything
and running nothing (the zip's programs may be 32-bit; this machine may start no 32-bit process).

    check_release.py ZIP EXE PISTA LEEME LICENSE PACKER SOURCE_DIR BUILD_DIR

ZIP must hold exactly the game, Pista, LEEME and LICENSE; its programs must be EXE and PISTA byte
for byte, built for the machine its name says (-windows-x86.zip 32-bit, -windows-x64.zip
64-bit); neither may carry a time stamp or a folder of this machine; and packing the same
contents again, from files with other dates and permissions, must give the same zip. Prints every mismatch
and exits with 1 if there is any.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from checker import Checker  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

LISTING = ["Solitario.exe", "Pista.exe", "LEEME.txt", "LICENSE.txt"]
# The texts as Notepad of every Windows the game runs on shows them: older ones break lines only
# at CR LF, and all of them read UTF-8 as such (the accents of LEEME) only after a byte-order mark.
WINDOWS_TEXTS = ["LEEME.txt", "LICENSE.txt"]
UTF8_BOM = b"\xef\xbb\xbf"
# A date and permissions no checkout or build ever gives its files.
OTHER_DATE = 1_700_000_000
OTHER_MODE = 0o600
# The machine a zip's programs are for, by the end of its name, as the PE file header names it.
MACHINES = {"-windows-x86.zip": pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
            "-windows-x64.zip": pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def text_lines(data):
    """A text whatever its byte-order mark and line ends."""
    return data.decode("utf-8-sig").replace("\r\n", "\n")


def check_listing(check, archive, programs, leeme, licence):
    names = [info.filename for info in archive.infolist()]
    if not check.expect(names == LISTING, f"zip listing: {names}, expected {LISTING}"):
        return
    for name, exe in programs:
        check.expect(archive.read(name) == read(exe), f"{name} in the zip is not the {exe} of this build")
    for name, source in (("LEEME.txt", leeme), ("LICENSE.txt", licence)):
        check.expect(text_lines(archive.read(name)) == text_lines(read(source)),
                     f"{name} in the zip is not the text of {source}")
    for name in WINDOWS_TEXTS:
        check_windows_text(check, name, archive.read(name))


def check_windows_text(check, name, data):
    """The bytes of a text of the zip: a byte-order mark first, and every line ended by CR LF."""
    check.expect(data.startswith(UTF8_BOM), f"{name} in the zip does not start with UTF-8's "
                                            f"byte-order mark: {data[:3]!r}")
    lines = data.split(b"\n")
    bare = sum(1 for line in lines[:-1] if not line.endswith(b"\r"))
    ended = [line[:-1] if line.endswith(b"\r") else line for line in lines[:-1]] + lines[-1:]
    lone_cr = sum(line.count(b"\r") for line in ended)
    check.expect(len(lines) > 1 and bare == 0 and lone_cr == 0,
                 f"{name} in the zip: {len(lines) - 1} line ends, {bare} of them LF without CR, "
                 f"{lone_cr} CR without LF")


def time_stamps(pe):
    """(where, value) of every time stamp field the PE file carries."""
    stamps = [("file header", pe.FILE_HEADER.TimeDateStamp)]
    for entry in getattr(pe, "DIRECTORY_ENTRY_DEBUG", []):
        stamps.append(("debug directory", entry.struct.TimeDateStamp))
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        stamps.append(("export directory", pe.DIRECTORY_ENTRY_EXPORT.struct.TimeDateStamp))
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        stamps.append((f"import of {entry.dll.decode()}", entry.struct.TimeDateStamp))
    if hasattr(pe, "DIRECTORY_ENTRY_LOAD_CONFIG"):
        stamps.append(("load configuration", pe.DIRECTORY_ENTRY_LOAD_CONFIG.struct.TimeDateStamp))
    directories = [("resource directory", getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None))]
    while directories:
        where, directory = directories.pop()
        if directory is None:
            continue
        stamps.append((where, directory.struct.TimeDateStamp))
        for entry in directory.entries:
            if hasattr(entry, "directory"):
                directories.append((f"{where} {entry.id or entry.name}", entry.directory))
    return stamps


def check_machine(check, zip_path, exe, pe):
    ends = [end for end in MACHINES if os.path.basename(zip_path).endswith(end)]
    if not check.expect(len(ends) == 1, f"{zip_path}: its name ends in none of {list(MACHINES)}"):
        return
    machine = pe.FILE_HEADER.Machine
    check.expect(machine == MACHINES[ends[0]],
                 f"{exe}: built for machine {machine:#x}, but {os.path.basename(zip_path)} is for "
                 f"{MACHINES[ends[0]]:#x}")


def check_time_stamps(check, exe, pe):
    stamps = time_stamps(pe)
    check.expect(any(where == "resource directory" for where, _ in stamps),
                 f"{exe}: no resource directory read")
    for where, value in stamps:
        check.expect(value == 0, f"{exe}: {where} time stamp {value:#x}, expected 0")


def folder_spellings(folder):
    """The ways a compiler, linker or resource compiler could have written a folder."""
    spellings = set()
    for path in {os.path.abspath(folder), os.path.realpath(folder)}:
        for text in (path, path.replace("/", "\\")):
            spellings.add(text.encode("utf-8"))
            spellings.add(text.encode("utf-16-le"))
    return spellings


def check_no_folders(check, exe, folders):
    data = read(exe)
    for folder in folders:
        for spelling in folder_spellings(folder):
            check.expect(spelling not in data, f"{exe} holds the folder {folder} ({spelling!r})")


def check_packing_again(check, zip_path, sources, packer):
    """The zip depends on its inputs' contents alone: not on their dates, modes or folder."""
    with tempfile.TemporaryDirectory() as work:
        inputs = []
        for source in sources:
            copy = os.path.join(work, f"{len(inputs)}-{os.path.basename(source)}")
            shutil.copyfile(source, copy)
            os.chmod(copy, OTHER_MODE)
            os.utime(copy, (OTHER_DATE, OTHER_DATE))
            inputs.append(copy)
        again = os.path.join(work, "again.zip")
        environment = dict(os.environ, TZ="Pacific/Kiritimati")
        subprocess.run([sys.executable, "-B", packer, again, *inputs], check=True,
                       env=environment)
        check.expect(read(again) == read(zip_path),
                     "packing the same contents from other files gives another zip")


def main():
    parser = arguments.Parser(__doc__)
    for name in ("ZIP", "EXE", "PISTA", "LEEME", "LICENSE", "PACKER"):
        parser.add_argument(name.lower(), metavar=name, type=arguments.existing_file)
    for name in ("SOURCE_DIR", "BUILD_DIR"):
        parser.add_argument(name.lower(), metavar=name, type=arguments.existing_folder)
    args = parser.parse_args()
    zip_path, leeme, licence, packer = args.zip, args.leeme, args.license, args.packer
    programs = [("Solitario.exe", args.exe), ("Pista.exe", args.pista)]
    check = Checker()
    with zipfile.ZipFile(zip_path) as archive:
        check_listing(check, archive, programs, leeme, licence)
    for _, exe in programs:
        pe = pefile.PE(exe)
        check_machine(check, zip_path, exe, pe)
        check_time_stamps(check, exe, pe)
        check_no_folders(check, exe, [args.source_dir, args.build_dir])
    check_packing_again(check, zip_path, [args.exe, args.pista, leeme, licence], packer)
    for problem in check.problems:
        print(problem)
    if check.problems:
        print(f"{len(check.problems)} problem(s) in the release {zip_path}")
        return 1
    print(f"release {zip_path}: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
