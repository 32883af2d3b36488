#!/usr/bin/env bash
# Another program's messages to the game, the long run: a seeded stream of random messages sent
# and posted to the game's window and its surfaces, then WM_CLOSE (bench/hostile_messages.cpp
# says which). The game must not crash or hang, must play no card and start no game, and must end
# with exit code 0.
#
# usage: bench/hostile_messages.sh [--display :N] [MESSAGES (100000) [SEEDS (1)]]
#
# Runs SEEDS streams, seeds 1 to SEEDS; a stream after which the table changed leaves the table
# before and after it as build/.../hostile-seed-S-before.ppm and -after.ppm. Needs the Windows
# build that tools/test.sh makes; prepares a prefix and starts a display of its own (or uses the
# one --display names), and ends only what it started.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
display=""
counts=()
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --display) needs_value "$1" $#; x_display "$2"; display="$2"; shift 2 ;;
    -[0-9]*) counts+=("$1"); shift ;;  # a negative number, refused below as such
    -*) refuse "unknown option '$1'" ;;
    *) counts+=("$1"); shift ;;
  esac
done
[ ${#counts[@]} -le 2 ] || refuse "at most two numbers, MESSAGES and SEEDS: '${counts[*]:2}' is more"
messages="${counts[0]:-100000}"
seeds="${counts[1]:-1}"
positive_integer MESSAGES "$messages"
positive_integer SEEDS "$seeds"

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A prefix of its own, with unmanaged windows like the tests': Wine processes of one prefix share
# one server and its input state, and the tests' clicks would meet this run's.
export WINEPREFIX="$SOLITARIO_BUILD/hostile-prefix"
sender="$SOLITARIO_BUILD/bench/hostile_messages.exe"
[ -x "$sender" ] || { echo "no $sender: run tools/test.sh first" >&2; exit 1; }

use_display "$display"
prepare_wine_prefix
status=0
for seed in $(seq "$seeds"); do
  pictures="$SOLITARIO_BUILD/hostile-seed-$seed"
  pictures="Z:${pictures//\//\\}"  # a Wine prefix's Z: drive is the root of the file system
  wine "$sender" "$SOLITARIO_BUILD/ui/Solitario.exe" --messages "$messages" --seed "$seed" \
    --pictures "$pictures" || status=1
done
exit "$status"
