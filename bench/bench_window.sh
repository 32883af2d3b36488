#!/usr/bin/env bash
# Launch-to-window time, memory and idle CPU of the game, beside Wine's own Minesweeper in the
# same run, then the black-box latency of a stock click (X click to the new card on screen).
#
# usage: bench/bench_window.sh [--display :N] [RUNS (5) [GAMES (20)]]
#
# RUNS launches of each program; GAMES games for the click latency. Needs the Windows build and a
# prepared prefix (tools/test.sh makes both); starts a display of its own (or uses the one
# --display names). Ends only the processes it started: other games and tests may share the
# display and the prefix.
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
[ ${#counts[@]} -le 2 ] || refuse "at most two numbers, RUNS and GAMES: '${counts[*]:2}' is more"
runs="${counts[0]:-5}"
games="${counts[1]:-20}"
positive_integer RUNS "$runs"
positive_integer GAMES "$games"

# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
# A warm server, as after the first launch of a session, for 60 s after the last program ends.
# The time must be attached to -p: "-p 60" makes the server stay for good.
wineserver -p60 >/dev/null 2>&1 || true

started=""
cleanup() {
  if [ -n "$started" ]; then
    kill "$started" 2>/dev/null || true
    wait "$started" 2>/dev/null || true
  fi
}
use_display "$display" 1280x1024 leave
prepare_wine_prefix
trap 'cleanup; _end_own_display' EXIT

# Resident memory of a process by kind of mapping, from /proc/PID/smaps, in KiB.
memory_by_mapping() {  # pid, executable's file name
  awk -v exe="$2" '
    /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : ""; for (i = 7; i <= NF; i++) name = name " " $i }
    /^Rss:/ {
      rss += $2
      if (name == "[heap]") heap += $2
      else if (name ~ /^\/SYSV/) shm += $2
      else if (index(name, exe) > 0) image += $2
      else if (name ~ /^\//) files += $2
      else anon += $2
    }
    END { printf "resident %d KiB: anonymous %d, [heap] %d, shared memory %d, the executable %d, other files %d\n",
                 rss, anon, heap, shm, image, files }' "/proc/$1/smaps"
}

measure() {  # name, window title, command...
  local name="$1" title="$2"; shift 2
  local launches=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    # Started by path, the program is the very process started here (no start.exe between).
    "$@" >/dev/null 2>&1 &
    started=$!
    # xdotool's own --sync looks only every half second.
    until xdotool search --onlyvisible --pid "$started" --name "$title" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    launches+=($(( (end - start) / 1000000 )))
    sleep 1
    if [ "${#launches[@]}" -eq "$runs" ]; then
      # Its resident memory by mapping, and its CPU over 10 s of idling.
      echo "$name: $(memory_by_mapping "$started" "$name")"
      local ticks0 ticks1 hz
      ticks0=$(awk '{print $14 + $15}' "/proc/$started/stat")
      sleep 10
      ticks1=$(awk '{print $14 + $15}' "/proc/$started/stat")
      hz=$(getconf CLK_TCK)
      echo "$name: idle CPU $(awk -v d=$((ticks1 - ticks0)) -v hz="$hz" 'BEGIN {printf "%.1f", 100 * d / hz / 10}')% of a core"
    fi
    cleanup
    started=""
    sleep 0.5
  done
  printf '%s: launch to window shown, ms:' "$name"
  printf ' %s' "${launches[@]}"
  printf ' (median %s)\n' "$(printf '%s\n' "${launches[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
}

measure Solitario.exe '^Solitario Brevan$' wine "$SOLITARIO_BUILD/ui/Solitario.exe"
measure winemine.exe 'Minesweeper|WineMine' wine 'C:\windows\system32\winemine.exe'
python3 "$root/bench/click_latency.py" --games "$games" --memory-after "$SOLITARIO_BUILD/ui/Solitario.exe"
