#!/usr/bin/env bash
# Sets up whatever is missing, builds the game and starts it under Wine on the user's display.
# The executable itself (build/windows/ui/Solitario.exe) runs on Windows as it is.
#
# usage: tools/play.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
case "${1:-}" in
  "") ;;
  --help) show_usage; exit 0 ;;
  *) refuse "takes no arguments, not '$1'" ;;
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
cmake -S . -B "$SOLITARIO_BUILD" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$SOLITARIO_TOOLCHAIN" >/dev/null
cmake --build "$SOLITARIO_BUILD" --target solitario -j "$(nproc)"
prepare_wine_prefix
exec wine "$SOLITARIO_BUILD/ui/Solitario.exe"
