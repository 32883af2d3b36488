#!/usr/bin/env bash
# Sets up whatever is missing, builds the native and the Windows builds, and runs every test:
# natively, then under Wine on a private Xvfb display.
#
# usage: tools/test.sh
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

# The Windows tests get a display of their own, so that no window opens on the developer's screen.
start_own_display 1280x1024 kill

prepare_wine_prefix
# A prefix that leaves windows to the window manager, as a player's does, for the black-box game
# under a window manager.
prepare_wine_prefix "$SOLITARIO_BUILD/wm-prefix" wm-test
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
