#!/usr/bin/env bash
# Pista started in the middle of a game that began more than 10 minutes before its clock, so that
# its first search covers the whole day: Pista's peak resident memory against the game's.
# bench/pista_midgame_memory.py says how it is measured.
#
# usage: bench/pista_midgame_memory.sh [--later HH:MM:SS.mmm (12:15:30.000)] [--display :N]
#
# Needs the Windows build and the native replay tool that tools/test.sh makes; prepares a prefix
# of its own and starts a display of its own (or uses the one --display names), and ends only
# what it started.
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
    --later)
      needs_value "$1" $#
      [[ "$2" =~ ^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\.[0-9]{3}$ ]] \
        || refuse "--later wants a time of day HH:MM:SS.mmm, not '$2'"
      options+=("$1" "$2"); shift 2 ;;
    --display) needs_value "$1" $#; x_display "$2" "$PISTA_BENCH_MIN_WIDTH" "$PISTA_BENCH_MIN_HEIGHT"; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

run_beside_game pista-midgame-prefix pista_midgame_memory.py "$display" "${options[@]}"
