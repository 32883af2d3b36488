"""How a Python script of the project reads its command line: checked before anything is done,
a malformed command line gets one line on stderr and exit 2, and --help prints the usage and
exits 0. Standard library only.
"""

import argparse
import math
import os
import sys

MALFORMED = 2


class Parser(argparse.ArgumentParser):
    """argparse with the project's answer to a malformed command line: one line, exit 2. Options
    are taken only as written in full: a shortened one could mean another option tomorrow."""

    def __init__(self, doc=None, **kwargs):
        kwargs.setdefault("allow_abbrev", False)
        if doc is not None:
            kwargs.setdefault("description", doc.strip())
            kwargs.setdefault("formatter_class", argparse.RawDescriptionHelpFormatter)
        super().__init__(**kwargs)

    def error(self, message):
        refuse(self.prog, message)


def refuse(program, message):
    sys.stderr.write(f"{program}: {message} (see {program} --help)\n")
    sys.exit(MALFORMED)


def positive_int(text):
    """A whole number from 1 up, in decimal digits."""
    if not text.isascii() or not text.isdigit() or int(text) < 1:
        raise argparse.ArgumentTypeError(f"wants a whole number from 1 up, not {text!r}")
    return int(text)


def whole_number(text):
    """A whole number from 0 up, in decimal digits."""
    if not text.isascii() or not text.isdigit():
        raise argparse.ArgumentTypeError(f"wants a whole number from 0 up, not {text!r}")
    return int(text)


def positive_number(text):
    """A finite number above 0."""
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not math.isfinite(value) or value <= 0:
        raise argparse.ArgumentTypeError(f"wants a number above 0, not {text!r}")
    return value


def existing_file(text):
    if not os.path.isfile(text):
        raise argparse.ArgumentTypeError(f"no file {text!r}")
    return text


def existing_folder(text):
    if not os.path.isdir(text):
        raise argparse.ArgumentTypeError(f"no folder {text!r}")
    return text
