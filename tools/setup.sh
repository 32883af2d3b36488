#!/usr/bin/env bash
# Installs, from Debian's packages only, whatever the build, the game and the tests need and is
# not there yet. Safe to run again: it does nothing when everything is present.
#
# usage: tools/setup.sh
set -euo pipefail
# shellcheck source=tools/arguments.sh
source "$(dirname "${BASH_SOURCE[0]}")/arguments.sh"
case "${1:-}" in
  "") ;;
  --help) show_usage; exit 0 ;;
  *) refuse "takes no arguments, not '$1'" ;;
esac

packages=(
  cmake make g++ googletest libgtest-dev git
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 fonts-wine
  # Wine draws "Arial" with Liberation Sans, which has Arial's metrics; without it another face
  # stands in and every text of the panel moves.
  fonts-liberation
  xvfb xdotool x11-apps x11-utils imagemagick icoutils librsvg2-bin python3-pefile
  # The card art reads and writes PNG through Pillow.
  python3-pil
  # Window managers as players run them, for the black-box game.
  openbox fluxbox
)
# Where the kernel starts no 32-bit process, the Windows side is built and run as 64-bit
# (see tools/wine-env.sh).
packages_64bit=(wine64 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""
why=""

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}${why:+ ($why)}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"
# The Wine environment decides which Windows build runs here; ask it rather than probe again.
# SOLITARIO_WINDOWS_ARCH=x86_64 asks for the 64-bit build's packages anyway (the release builds
# both).
if (source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" && [ "$SOLITARIO_WINDOWS_ARCH" = x86_64 ]); then
  why="for the 64-bit Windows build" \
    install_missing "${packages_64bit[@]}"
fi
