"""Checks that an executable moves no 256-bit value with an instruction that requires its address
to be 32-byte aligned (vmovdqa, vmovaps, vmovapd, vmovntdq and kin with a ymm register). Windows
keeps a thread's stack 16-byte aligned only, and GCC for Windows does not always realign it for
a 256-bit value it keeps there; such a move then faults on some runs and not others, on Windows
alone: Wine's stacks happen to start 32-byte aligned, so no run under Wine shows it. Pista's
AVX2 filter is built for that, and this reads its code (the 32-bit build too) without running it.

    check_vector_moves.py OBJDUMP EXE

Prints every such instruction and exits with 1 if there is any.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import arguments  # noqa: E402

# The moves whose memory operand must be aligned to the vector's size.
ALIGNED_MOVE = re.compile(r"\s(vmovdqa(?:32|64)?|vmovap[sd]|vmovntdqa?|vmovntp[sd])\s+.*%ymm")


def aligned_moves(objdump, exe):
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", exe], check=True,
                             capture_output=True, text=True).stdout
    # A move between two registers needs no alignment.
    return [line.strip() for line in listing.splitlines()
            if ALIGNED_MOVE.search(line) and "(" in line]


def main():
    parser = arguments.Parser(__doc__)
    parser.add_argument("objdump", metavar="OBJDUMP", type=arguments.existing_file)
    parser.add_argument("exe", metavar="EXE", type=arguments.existing_file)
    args = parser.parse_args()
    found = aligned_moves(args.objdump, args.exe)
    for line in found:
        print(f"{args.exe}: {line}")
    if found:
        return 1
    print(f"{args.exe}: no 256-bit move that needs an aligned address")
    return 0


if __name__ == "__main__":
    sys.exit(main())
