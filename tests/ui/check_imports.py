"""Checks that an executable reads the time of day only through the system's GetLocalTime: it
must import GetLocalTime and none of the C runtime's clock functions. In the 32-bit build those
work on a 32-bit time_t that runs out in January 2038, and msvcrt's follow a TZ variable that
the system's own local time ignores. Reads the import table with pefile, so the 32-bit build is
checked without being run.

    check_imports.py EXE

Prints every finding and exits with 1 if there is any.
"""

import re
import os
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

SYSTEM_CLOCK = ("kernel32.dll", "GetLocalTime")
# The C runtime's calendar and clock functions, in every width (_time32, _localtime64_s, ...).
C_RUNTIME_CLOCK = re.compile(
    r"_?(time|ftime|localtime|gmtime|mktime|mkgmtime|ctime|wctime|asctime|wasctime|difftime"
    r"|strftime|wcsftime|strtime|wstrtime|strdate|wstrdate|tzset|get_timezone|get_daylight"
    r"|get_dstbias|utime|wutime|futime)(32|64)?(_s)?")


def imports(path):
    """[(dll in lower case, function name)] of the executable's import table."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    found = []
    for dll in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        for function in dll.imports:
            if function.name is not None:
                found.append((dll.dll.decode("ascii").lower(), function.name.decode("ascii")))
    return found


def problems_of(table):
    problems = [f"imports {name} from {dll}: a C runtime clock"
                for dll, name in table if C_RUNTIME_CLOCK.fullmatch(name)]
    if SYSTEM_CLOCK not in table:
        problems.append(f"does not import {SYSTEM_CLOCK[1]} from {SYSTEM_CLOCK[0]}")
    return problems


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("exe", metavar="EXE", type=arguments.existing_file)
    exe = parser.parse_args().exe
    problems = problems_of(imports(exe))
    for problem in problems:
        print(f"{exe}: {problem}")
    if problems:
        return 1
    print(f"{exe}: reads the time of day through {SYSTEM_CLOCK[1]} only")
    return 0


if __name__ == "__main__":
    sys.exit(main())
