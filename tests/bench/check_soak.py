"""Checks the soak's figures: a slope is drawn only through enough samples, and then it is the
least-squares slope per 1,000 events of the samples the census could read.

    check_soak.py

Prints every case that fails and exits 1 if there is any.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from checker import Checker  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import arguments  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import soak  # noqa: E402

# A figure that grows by 2 every 1,000 events.
TWO_PER_THOUSAND = [(500 * i, 7 + i) for i in range(6)]

# (what, (events, figure) samples, the slope per 1,000 events or None for too few samples)
CASES = [
    ("three samples, the start-up's jump among them", [(0, 100), (300, 110), (600, 5000)], None),
    ("four samples on a line", TWO_PER_THOUSAND[:4], None),
    ("five samples on a line", TWO_PER_THOUSAND[:5], 2.0),
    ("five samples, one the census could not read", TWO_PER_THOUSAND[:2] + [(1000, None)]
     + TWO_PER_THOUSAND[3:5], None),
    ("seven samples, one the census could not read", TWO_PER_THOUSAND + [(3000, None)], 2.0),
    ("a figure that stands still", [(300 * i, 42) for i in range(5)], 0.0),
    ("a figure that shrinks by 3 every 1,000 events", [(1000 * i, 90 - 3 * i) for i in range(5)], -3.0),
]
CLOSE = 1e-9


def main():
    arguments.Parser(__doc__).parse_args()
    check = Checker()
    for what, samples, expected in CASES:
        found = soak.slope(samples)
        if expected is None:
            check.expect(found is None and "too few" in soak.slope_text(found, 10),
                         f"{what}: slope {found}, expected none ('too few')")
        else:
            check.expect(found is not None and abs(found - expected) < CLOSE,
                         f"{what}: slope {found}, expected {expected}")
    for problem in check.problems:
        print(problem)
    print(f"{len(CASES)} slopes, {len(check.problems)} problem(s)")
    return 1 if check.problems else 0


if __name__ == "__main__":
    sys.exit(main())
