#!/usr/bin/env bash
# Counts the wineserver requests of one stock click, by kind: every request is a round trip to
# another process, and on a busy machine the round trips, not the drawing, make up most of a
# click. Restarts the Wine server of the build's own prefix with its request trace on.
#
# usage: bench/count_requests.sh [--display :N]
#
# Needs the Windows build that tools/test.sh makes; starts a display of its own (or uses the one
# --display names).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
display=""
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --display) needs_value "$1" $#; x_display "$2"; display="$2"; shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
bench="$SOLITARIO_BUILD/bench/click_bench.exe"
[ -x "$bench" ] || { echo "no $bench: run tools/test.sh first" >&2; exit 1; }
trace="$(mktemp)"
server_pid=""
use_display "$display" 1280x1024 kill
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  rm -f "$trace"
  _end_own_display
}
trap cleanup EXIT
prepare_wine_prefix
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -f -d1 2>"$trace" &
server_pid=$!
wine "$bench" --one-click
wineserver -k >/dev/null 2>&1 || true
wait "$server_pid" 2>/dev/null || true
server_pid=""
# Requests are the trace lines "tid: name( ... )"; replies read "name() = ...".
awk '/text=L"click begins"/ {inside = 1; next}
     /text=L"click ends"/ {inside = 0}
     inside && /^[0-9a-f]+: [a-z_]+\(/ && !/\) = / {
       name = $2; sub(/\(.*/, "", name); count[name]++; total++ }
     END { for (n in count) printf "%5d %s\n", count[n], n; printf "%5d requests in one stock click\n", total }' \
  "$trace" | sort -rn
