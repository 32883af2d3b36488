"""The sample of deals written out from its definition, apart from the program, to produce the
fixtures of day_deals_test.cpp.

    sample_reference.py [TOTAL COUNT SEED]

With no arguments, prints the ordinals of the test's table of cases. With three, prints the
ordinals that a sample of COUNT among TOTAL draws from the generator seeded with SEED, one a
line. The generator is the 64-bit Mersenne Twister as the C++ standard defines it (its 10,000th
output from the default seed is checked first); the sample is Knuth's selection sampling: the
ordinal i is kept when (TOTAL - i) * U < COUNT - KEPT, U the next output's top 53 bits over 2^53,
worked here in exact integers.
"""

import sys

MASK = (1 << 64) - 1
STATE_WORDS = 312
SHIFT_WORDS = 156
LOWER_MASK = (1 << 31) - 1
UPPER_MASK = MASK & ~LOWER_MASK
MATRIX = 0xB5026F5AA96619E9
INIT_MULTIPLIER = 6364136223846793005
DEFAULT_SEED = 5489
TEN_THOUSANDTH = 9981545732273789042  # the standard's check of a conforming generator
UNIT_BITS = 53

CASES = [  # total, count, seed
    (10, 3, 20240101),
    (20, 5, 20240101),
    (1000, 6, 20240101),
    (100000, 4, 20240101),
    (100, 8, 20240611),
    (4, 4, 1),
    (3, 9, 1),
    (7, 0, 1),
]


def mersenne_twister_64(seed):
    """The outputs of std::mt19937_64 seeded with `seed`."""
    state = [seed & MASK]
    for i in range(1, STATE_WORDS):
        previous = state[-1]
        state.append((INIT_MULTIPLIER * (previous ^ (previous >> 62)) + i) & MASK)
    index = STATE_WORDS
    while True:
        if index == STATE_WORDS:
            for i in range(STATE_WORDS):
                word = (state[i] & UPPER_MASK) | (state[(i + 1) % STATE_WORDS] & LOWER_MASK)
                twisted = (word >> 1) ^ (MATRIX if word & 1 else 0)
                state[i] = state[(i + SHIFT_WORDS) % STATE_WORDS] ^ twisted
            index = 0
        y = state[index]
        index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        yield y


def sample(total, count, seed):
    if count >= total:
        return list(range(total))
    outputs = mersenne_twister_64(seed)
    kept = []
    for i in range(total):
        if len(kept) == count:
            break
        top = next(outputs) >> (64 - UNIT_BITS)
        # (total - i) * top / 2^53 < count - kept, without rounding
        if (total - i) * top < (count - len(kept)) << UNIT_BITS:
            kept.append(i)
    return kept


def check_generator():
    outputs = mersenne_twister_64(DEFAULT_SEED)
    for _ in range(9999):
        next(outputs)
    if next(outputs) != TEN_THOUSANDTH:
        sys.exit("sample_reference.py: the generator fails the standard's check")


def main(argv):
    if argv in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if len(argv) not in (0, 3) or not all(a.isdigit() for a in argv):
        print("sample_reference.py: give no arguments, or TOTAL COUNT SEED (see --help)",
              file=sys.stderr)
        return 2
    check_generator()
    if argv:
        total, count, seed = map(int, argv)
        for ordinal in sample(total, count, seed):
            print(ordinal)
        return 0
    for total, count, seed in CASES:
        ordinals = ", ".join(map(str, sample(total, count, seed)))
        print(f"{{{total}, {count}, {seed}, {{{ordinals}}}}},")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
