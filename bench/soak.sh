#!/usr/bin/env bash
# Soak benchmark: the built game played for a given time with real X input as a person would,
# its memory, GDI objects and windows sampled every few hundred events, and each figure's slope
# per 1,000 events printed (bench/soak.py says what a person's events are).
#   bench/soak.sh [--minutes M] [--sample-every N] [--seed S]
# Needs the Windows build that tools/test.sh makes; prepares a prefix and starts a display of its own
# and ends only what it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A prefix of its own, with unmanaged windows like the tests': Wine processes of one prefix share
# one server and its input state, and the tests' clicks would meet this run's.
export WINEPREFIX="$SOLITARIO_BUILD/soak-prefix"
census="$SOLITARIO_BUILD/bench/process_census.exe"
[ -x "$census" ] || { echo "no $census: run tools/test.sh first" >&2; exit 1; }

start_own_display
prepare_wine_prefix
# Debian's python3: the black-box helpers need nothing beyond its standard library.
/usr/bin/python3 -B "$root/bench/soak.py" "$SOLITARIO_BUILD/ui/Solitario.exe" --census "$census" "$@"
