#!/usr/bin/env bash
# Sets up whatever is missing, builds the game and starts it under Wine on the user's display.
# The executable itself (build/windows/ui/Solitario.exe) runs on Windows as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [ -z "${DISPLAY:-}" ]; then
  echo "play: no display to show the game on (DISPLAY is not set)" >&2
  exit 1
fi
bash tools/setup.sh
export SOLITARIO_PREFIX_KIND=play
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
cmake -S . -B "$SOLITARIO_BUILD" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$SOLITARIO_TOOLCHAIN" >/dev/null
cmake --build "$SOLITARIO_BUILD" --target solitario -j "$(nproc)"
prepare_wine_prefix
exec wine "$SOLITARIO_BUILD/ui/Solitario.exe"
