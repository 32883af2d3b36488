"""Checks that Wine can map an executable straight from its file: every section must start on a
page boundary in the file as in memory. Otherwise Wine copies the whole image into anonymous
memory at start, the game's 2 MB of card pictures included, and that memory stays resident for
the life of the process. Debug sections, which nothing reads, must not be part of the image.
Reads the PE headers with pefile, so the 32-bit build is checked without being run.

    check_image_layout.py EXE

Prints every finding and exits with 1 if there is any.
"""

import os
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

PAGE_SIZE = 4096


def problems_of(path):
    pe = pefile.PE(path, fast_load=True)
    header = pe.OPTIONAL_HEADER
    problems = []
    if header.FileAlignment % PAGE_SIZE:
        problems.append(f"file alignment {header.FileAlignment:#x} is not a whole page")
    if header.SectionAlignment % PAGE_SIZE:
        problems.append(f"section alignment {header.SectionAlignment:#x} is not a whole page")
    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode("ascii", "replace")
        if section.SizeOfRawData and section.PointerToRawData % PAGE_SIZE:
            problems.append(f"section {name} starts at file offset {section.PointerToRawData:#x},"
                            " not on a page")
        if name.startswith(".debug") or name.startswith("/"):
            problems.append(f"section {name} carries debug information into the image")
    return problems


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("exe", metavar="EXE", type=arguments.existing_file)
    exe = parser.parse_args().exe
    problems = problems_of(exe)
    for problem in problems:
        print(f"{exe}: {problem}")
    if problems:
        return 1
    print(f"{exe}: every section starts on a page, no debug sections")
    return 0


if __name__ == "__main__":
    sys.exit(main())
