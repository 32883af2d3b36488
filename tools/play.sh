#!/usr/bin/env bash
# Sets up whatever is missing, builds the game and its companion Pista, and starts both under Wine
# on the user's display: Pista first, so that it sees the game's fresh table, then the game beside
# it. When the game ends, Pista is closed too (asked to close, as its own close box would).
#
# usage: tools/play.sh [--solo]
#   tools/play.sh          the game and Pista
#   tools/play.sh --solo   the game alone
#
# Where the kernel runs 32-bit processes the programs are built for i686 into build/windows/ and
# run under wine32; where it runs none, for x86_64 into build/windows64/ under wine64
# (tools/wine-env.sh decides). The executables (ui/Solitario.exe, pista/app/Pista.exe in that
# folder) run on Windows as they are.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
[ $# -le 1 ] || refuse "takes at most one argument, --solo"
solo=""
case "${1:-}" in
  "") ;;
  --solo) solo=1 ;;
  --help) show_usage; exit 0 ;;
  *) refuse "unknown argument '$1'" ;;
esac
cd "$root"

# Without a display the game ends at once and silently, with exit code 0.
no_display() {
  echo "play: no X display to show the game on ($1)" >&2
  exit 1
}
[ -n "${DISPLAY:-}" ] || no_display "DISPLAY is not set"
# xdpyinfo comes with the packages that setup installs; where it is there already, a display that
# does not answer is found before the set-up.
if command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; then
  no_display "none answers at DISPLAY=$DISPLAY"
fi
bash tools/setup.sh
xdpyinfo >/dev/null 2>&1 || no_display "none answers at DISPLAY=$DISPLAY"
export SOLITARIO_PREFIX_KIND=play
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
targets=(solitario)
[ -n "$solo" ] || targets+=(pista)
cmake -S . -B "$SOLITARIO_BUILD" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$SOLITARIO_TOOLCHAIN" >/dev/null
cmake --build "$SOLITARIO_BUILD" --target "${targets[@]}" -j "$(nproc)"
prepare_wine_prefix
game="$SOLITARIO_BUILD/ui/Solitario.exe"
[ -z "$solo" ] || exec wine "$game"

pista_pid=""
# Pista asked to close as its close box would (WM_CLOSE, through Wine's taskkill without /f),
# given 10 s, and only then ended.
close_pista() {
  [ -n "$pista_pid" ] || return 0
  if kill -0 "$pista_pid" 2>/dev/null; then
    wine taskkill /im Pista.exe >/dev/null 2>&1 || true
    for _ in $(seq 100); do
      kill -0 "$pista_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pista_pid" 2>/dev/null || true
  fi
  wait "$pista_pid" 2>/dev/null || true
  pista_pid=""
}
trap close_pista EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

wine "$SOLITARIO_BUILD/pista/app/Pista.exe" &
pista_pid=$!
# Pista is up (its window made) before the game deals, or it would meet the game's table already
# dealt; it finds the game's window by itself whenever that comes.
for _ in $(seq 100); do
  pista_window="$(xdotool search --name '^Pista' 2>/dev/null || true)"
  [ -z "$pista_window" ] || break
  kill -0 "$pista_pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wine "$game" || status=$?
close_pista
exit "$status"
