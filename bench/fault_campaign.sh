#!/usr/bin/env bash
# The fault campaign as a script: the scripted game of the fault tests (a loss answered Yes, a won
# deal answered No) run clean, then once for each fault: every call of every call site of the
# game's own code failed (sites called up to 30 times), or the first call in each context of the
# busier ones (the kind of click, the game, the surface being drawn), once and from then on. Each
# run is a process of its own and is judged against the clean one. Prints the functions, the call
# sites, the runs, and every fault found.
#   bench/fault_campaign.sh [--jobs N] [--every-k] [--function NAME]
# --every-k fails every call of every site (about 140,000 runs). Needs the Windows build that
# tools/test.sh makes; prepares a prefix and starts a display of its own, tall enough for N games
# one above the other, and ends only what it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A prefix of its own, with unmanaged windows like the tests': Wine processes of one prefix share
# one server and its input state, and the tests' clicks would meet this run's.
export WINEPREFIX="$SOLITARIO_BUILD/campaign-prefix"
jobs=2
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[$i]}" = --jobs ] && jobs="${args[$((i + 1))]}"
done
campaign="$SOLITARIO_BUILD/tests/ui/fault_campaign_tests.exe"
[ -x "$campaign" ] || { echo "no $campaign: run tools/test.sh first" >&2; exit 1; }

# Each game takes a band of the screen BAND_HEIGHT pixels high, its prompts beside it.
readonly BAND_HEIGHT=512
start_own_display "1280x$((BAND_HEIGHT * jobs))"
prepare_wine_prefix
wine "$campaign" --campaign "$@"
