#!/usr/bin/env bash
# Pista beside the game: from a click on the game (real X input) to Pista's window showing
# something new on the screen, over a few hundred clicks in several deals (median, p99, largest,
# split into the game's redraw and Pista's part); Pista's processor time while the table stands
# still; its resident memory beside the game's. bench/pista_speed.py says how each is measured.
#
# usage: bench/pista_speed.sh [--deals D (4)] [--clicks C (80 a deal)] [--idle-seconds S (60)]
#                             [--seed N (1)] [--display :N]
#
# Needs the Windows build and the native replay tool that tools/test.sh makes; prepares a prefix
# of its own and starts a display of its own (or uses the one --display names, at least
# 1280x1024, where the game and Pista's window do not overlap), and ends only what it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
# The game centred and Pista in the lower right corner, apart.
min_width=1280
min_height=1024
display=""
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --deals | --clicks) needs_value "$1" $#; positive_integer "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --idle-seconds) needs_value "$1" $#; positive_number "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --seed) needs_value "$1" $#; whole_number "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --display) needs_value "$1" $#; x_display "$2" "$min_width" "$min_height"; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A prefix of its own: Wine processes of one prefix share one server and its input state, and
# another run's clicks or windows would meet this run's.
export WINEPREFIX="$SOLITARIO_BUILD/pista-speed-prefix"
game="$SOLITARIO_BUILD/ui/Solitario.exe"
pista="$SOLITARIO_BUILD/pista/app/Pista.exe"
launcher="$SOLITARIO_BUILD/tests/blackbox/clock_launcher.exe"
replay="$root/build/native/analysis/replay"
for needed in "$game" "$pista" "$launcher" "$replay"; do
  [ -f "$needed" ] || { echo "no $needed: run tools/test.sh first" >&2; exit 1; }
done

use_display "$display" "${min_width}x$min_height"
prepare_wine_prefix
# Debian's python3: the black-box helpers need nothing beyond its standard library.
/usr/bin/python3 -B "$root/bench/pista_speed.py" "$game" "$pista" --launcher "$launcher" \
  --replay "$replay" "${options[@]}"
