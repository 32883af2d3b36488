#!/usr/bin/env bash
# The fault campaign as a script: the scripted game of the fault tests (a loss answered Yes, a won
# deal answered No) run clean, then once for each fault: every call of every call site of the
# game's own code failed (sites called up to 30 times), or the first call in each context of the
# busier ones (the kind of click, the game, the surface being drawn), once and from then on. Each
# run is a process of its own and is judged against the clean one. Prints the functions, the call
# sites, the runs, and every fault found.
#
# usage: bench/fault_campaign.sh [--jobs N (2)] [--every-k] [--function NAME] [--display :N]
#
# --every-k fails every call of every site (about 140,000 runs). Needs the Windows build that
# tools/test.sh makes; prepares a prefix and starts a display of its own, tall enough for N games
# one above the other (or uses the one --display names, which must be as tall), and ends only what
# it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
# Each game takes a band of the screen BAND_HEIGHT pixels high and WIDTH wide, its prompts beside it.
readonly BAND_HEIGHT=512 WIDTH=1280
# As many bands as a display can be tall (X limits a screen to 32767 pixels), as the campaign allows.
readonly MAX_JOBS=16
jobs=2
display=""
campaign_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --jobs)
      needs_value "$1" $#
      positive_integer "$1" "$2"
      [ "$2" -le "$MAX_JOBS" ] || refuse "--jobs wants at most $MAX_JOBS, not $2"
      jobs="$2"; shift 2 ;;
    --every-k) campaign_options+=("$1"); shift ;;
    --function)
      needs_value "$1" $#
      [[ "$2" =~ ^[A-Za-z][A-Za-z0-9_]*$ ]] || refuse "--function wants a function's name, not '$2'"
      campaign_options+=("$1" "$2"); shift 2 ;;
    --display) needs_value "$1" $#; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done
if [ -n "$display" ]; then x_display "$display" "$WIDTH" $((BAND_HEIGHT * jobs)); fi

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A prefix of its own, with unmanaged windows like the tests': Wine processes of one prefix share
# one server and its input state, and the tests' clicks would meet this run's.
export WINEPREFIX="$SOLITARIO_BUILD/campaign-prefix"
campaign="$SOLITARIO_BUILD/bench/fault_campaign.exe"
[ -x "$campaign" ] || { echo "no $campaign: run tools/test.sh first" >&2; exit 1; }

use_display "$display" "${WIDTH}x$((BAND_HEIGHT * jobs))"
prepare_wine_prefix
wine "$campaign" --jobs "$jobs" "${campaign_options[@]}"
