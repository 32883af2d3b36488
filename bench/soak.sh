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

xvfb_pid=""
cleanup() {
  # This run's own prefix: its Wine processes end before their display goes.
  wineserver -w 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
prepare_wine_prefix
# Debian's python3: the black-box helpers need nothing beyond its standard library.
/usr/bin/python3 -B "$root/bench/soak.py" "$SOLITARIO_BUILD/ui/Solitario.exe" --census "$census" "$@"
