#!/usr/bin/env bash
# Sets up whatever is missing, builds the native and the Windows builds, and runs every test:
# natively, then under Wine on a private Xvfb display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash tools/setup.sh

jobs="$(nproc)"
native="$root/build/native"
windows="$root/build/windows"

cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$native" -j "$jobs"
# The game as it ships: 32-bit.
# The black-box game asks the native replay tool for deals and clicks.
replay="$native/analysis/replay"
cmake -S . -B "$windows" -DCMAKE_BUILD_TYPE=Release -DSOLITARIO_REPLAY="$replay" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$windows" -j "$jobs"
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
if [ "$SOLITARIO_BUILD" != "$windows" ]; then
  cmake -S . -B "$SOLITARIO_BUILD" -DCMAKE_BUILD_TYPE=Release -DSOLITARIO_REPLAY="$replay" \
    -DCMAKE_TOOLCHAIN_FILE="$SOLITARIO_TOOLCHAIN" >/dev/null
  cmake --build "$SOLITARIO_BUILD" -j "$jobs"
fi

status=0
echo "== native tests"
ctest --test-dir "$native" --output-on-failure || status=1

# The Windows tests get their own display at 24 bits, so that colours read back exactly and no
# window opens on the developer's screen. Nothing started here outlives the run.
xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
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
# A player's kind of prefix, for the black-box game under a window manager.
prepare_wine_prefix "$SOLITARIO_BUILD/wm-prefix" play
if [ "$SOLITARIO_BUILD" != "$windows" ]; then
  echo "== the shipped 32-bit build, read without running it"
  ctest --test-dir "$windows" --output-on-failure -L '^read_not_run$' || status=1
fi
echo "== Windows tests ($SOLITARIO_WINDOWS_ARCH) under $(wine --version) (display $DISPLAY)"
ctest --test-dir "$SOLITARIO_BUILD" --output-on-failure || status=1
if [ "$SOLITARIO_WINDOWS_ARCH" = x86_64 ]; then
  echo "windows: ran the x86_64 build under wine64; only read: the shipped i686 game (resources, imports, image layout)"
else
  echo "windows: ran the shipped i686 game under wine32; only read: nothing"
fi
exit "$status"
