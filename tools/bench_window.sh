#!/usr/bin/env bash
# Launch-to-window time, memory and idle CPU of the game, beside Wine's own Minesweeper in the
# same run. Needs the Windows build, a prepared prefix (tools/test.sh makes both) and a display.
#   DISPLAY=:N tools/bench_window.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/wine-env.sh
source "$root/tools/wine-env.sh"
runs="${1:-5}"
wineserver -p 60 >/dev/null 2>&1 || true  # a warm server, as after the first launch of a session

measure() {  # name, window title, command...
  local name="$1" title="$2"; shift 2
  local launches=()
  for _ in $(seq "$runs"); do
    local start end pid
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    pid=$!
    # xdotool's own --sync looks only every half second.
    until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    launches+=($(( (end - start) / 1000000 )))
    sleep 1
    local exe_pid
    if [ "${#launches[@]}" -eq "$runs" ]; then
      # The program's own process: its resident memory, and its CPU over 10 s of idling.
      exe_pid=$(pgrep -n -f "${name}")
      local rss ticks0 ticks1
      rss=$(awk '/VmRSS/ {print $2}' "/proc/$exe_pid/status")
      ticks0=$(awk '{print $14 + $15}' "/proc/$exe_pid/stat")
      sleep 10
      ticks1=$(awk '{print $14 + $15}' "/proc/$exe_pid/stat")
      local hz
      hz=$(getconf CLK_TCK)
      echo "$name: resident memory ${rss} KiB; idle CPU $(awk -v d=$((ticks1 - ticks0)) -v hz="$hz" 'BEGIN {printf "%.1f", 100 * d / hz / 10}')% of a core"
    fi
    kill "$pid" 2>/dev/null || true
    pkill -f "$name" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 0.5
  done
  printf '%s: launch to window shown, ms:' "$name"
  printf ' %s' "${launches[@]}"
  printf ' (median %s)\n' "$(printf '%s\n' "${launches[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
}

measure Solitario.exe '^Solitario Brevan$' wine "$SOLITARIO_BUILD/ui/Solitario.exe"
measure winemine 'Minesweeper|WineMine' wine winemine
