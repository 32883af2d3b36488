"""The deal written out step by step from its rules, apart from the program, to produce the
fixtures of shuffle_test.cpp.

    deal_reference.py

prints, for the time 12:00:00.000 and for RandomState 0 (the time 00:00:00.000), the 48 codes
of the stock table in row order and, for every dealt card, how many draws it took.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import arguments  # noqa: E402

MULTIPLIER = 134775813
MODULUS = 2 ** 32
DECK = [suit * 100 + rank for suit in (1, 2, 3, 4) for rank in range(1, 13)]  # entries 1..48


def seed(hour, minute, second, millisecond):
    """The bit pattern of the seconds since midnight as the nearest single-precision number."""
    seconds = (hour * 3600000 + minute * 60000 + second * 1000 + millisecond) / 1000
    return struct.unpack("<I", struct.pack("<f", seconds))[0]


def deal(state):
    """(codes of rows 1..48, draws taken by each dealt card)."""
    taken = set()
    rows, draws = [], []
    while len(rows) < 48:
        count = 0
        while True:
            state = (state * MULTIPLIER + 1) % MODULUS
            index = 1 + ((state >> 1) * 48 >> 31)
            count += 1
            if index not in taken:
                break
        taken.add(index)
        rows.append(DECK[index - 1])
        draws.append(count)
    return rows, draws


def main():
    arguments.Parser(__doc__).parse_args()
    for name, state in (("12:00:00.000", seed(12, 0, 0, 0)), ("RandomState 0", 0)):
        rows, draws = deal(state)
        print(f"{name} (seed {state:#010x}):")
        print("  rows: " + ", ".join(map(str, rows)))
        print("  draws per card: " + ", ".join(map(str, draws)) + f"  (total {sum(draws)})")


if __name__ == "__main__":
    main()
