#!/usr/bin/env bash
# Soak benchmark: the built game played for a given time with real X input as a person would,
# its memory, GDI objects and windows sampled every few hundred events, and each figure's slope
# per 1,000 events printed (bench/soak.py says what a person's events are).
#
# usage: bench/soak.sh [--minutes M (10)] [--sample-every N (300)] [--seed S (1)] [--display :N]
#
# Needs the Windows build that tools/test.sh makes; prepares a prefix and starts a display of its
# own (or uses the one --display names) and ends only what it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
display=""
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --minutes) needs_value "$1" $#; positive_number "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --sample-every) needs_value "$1" $#; positive_integer "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --seed) needs_value "$1" $#; whole_number "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --display) needs_value "$1" $#; x_display "$2"; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A prefix of its own, with unmanaged windows like the tests': Wine processes of one prefix share
# one server and its input state, and the tests' clicks would meet this run's.
export WINEPREFIX="$SOLITARIO_BUILD/soak-prefix"
census="$SOLITARIO_BUILD/bench/process_census.exe"
[ -x "$census" ] || { echo "no $census: run tools/test.sh first" >&2; exit 1; }

use_display "$display"
prepare_wine_prefix
# Debian's python3: the black-box helpers need nothing beyond its standard library.
/usr/bin/python3 -B "$root/bench/soak.py" "$SOLITARIO_BUILD/ui/Solitario.exe" --census "$census" \
  "${options[@]}"
