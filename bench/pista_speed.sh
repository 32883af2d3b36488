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
# shellcheck source=bench/pista_beside_game.sh
source "$root/bench/pista_beside_game.sh"
display=""
options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --deals | --clicks) needs_value "$1" $#; positive_integer "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --idle-seconds) needs_value "$1" $#; positive_number "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --seed) needs_value "$1" $#; whole_number "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --display) needs_value "$1" $#; x_display "$2" "$PISTA_BENCH_MIN_WIDTH" "$PISTA_BENCH_MIN_HEIGHT"; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

run_beside_game pista-speed-prefix pista_speed.py "$display" "${options[@]}"
