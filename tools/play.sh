#!/usr/bin/env bash
# Sets up whatever is missing, builds the game and starts it under Wine on the user's display.
# The executable itself (build/windows/ui/Solitario.exe) runs on Windows as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
windows="$root/build/windows"

if [ -z "${DISPLAY:-}" ]; then
  echo "play: no display to show the game on (DISPLAY is not set)" >&2
  exit 1
fi
bash tools/setup.sh
cmake -S . -B "$windows" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$windows" --target solitario -j "$(nproc)"
export SOLITARIO_BUILD="$windows" SOLITARIO_PREFIX_KIND=play
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
prepare_wine_prefix
exec wine "$windows/ui/Solitario.exe"
