#!/usr/bin/env bash
# How long after its deal Pista sees a game's fresh table, at the game's start and after Yes at
# its prompt, with both clocks running: bench/pista_seen_lag.py says how.
#
# usage: bench/pista_seen_lag.sh [--games N (8)] [--display :N]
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
    --games) needs_value "$1" $#; positive_integer "$1" "$2"; options+=("$1" "$2"); shift 2 ;;
    --display) needs_value "$1" $#; x_display "$2" "$PISTA_BENCH_MIN_WIDTH" "$PISTA_BENCH_MIN_HEIGHT"; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

run_beside_game pista-lag-prefix pista_seen_lag.py "$display" "${options[@]}"
