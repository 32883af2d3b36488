#!/usr/bin/env bash
# Makes the Windows release: builds the 32-bit game in Release from this tree and writes
# dist/Solitario-<version>-windows-x86.zip (Solitario.exe, its companion Pista.exe, LEEME.txt and
# the licence), then prints its SHA-256. It builds and packs only, and never runs the game, so it works where
# 32-bit programs cannot run.
#
# usage: tools/release.sh [--verify]
#   tools/release.sh            the release of the tree as it is now, into dist/
#   tools/release.sh --verify   builds the committed HEAD twice, in two fresh clones at
#                               different paths, one after the other, and checks that both give
#                               the same executables and the same zip, byte for byte
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"
[ $# -le 1 ] || refuse "takes at most one argument, --verify"
case "${1:-}" in
  "" | --verify) ;;
  --help) show_usage; exit 0 ;;
  *) refuse "unknown argument '$1'" ;;
esac
cd "$root"

release() {
  bash tools/setup.sh
  local build="$root/build/release"
  # --fresh: nothing left in the cache by an earlier configuration reaches the release.
  cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$build" --target release_zip -j "$(nproc)"
  local zip
  zip="$(sed -n 's/^SOLITARIO_RELEASE_ZIP:INTERNAL=//p' "$build/CMakeCache.txt")"
  mkdir -p dist
  cp "$zip" dist/
  if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    echo "release: the tree has changes not committed; this zip is the release of no commit" >&2
  fi
  echo "Solitario.exe: sha256 $(sha256sum "$build/ui/Solitario.exe" | cut -d' ' -f1)"
  echo "Pista.exe: sha256 $(sha256sum "$build/pista/app/Pista.exe" | cut -d' ' -f1)"
  (cd dist && sha256sum "$(basename "$zip")")
}

verify() {
  local head work
  head="$(git rev-parse HEAD)"
  work="$(mktemp -d)"
  # shellcheck disable=SC2064 # the folder is known now; the trap runs after this function
  trap "rm -rf '$work'" EXIT
  # Two folders whose paths differ in length too, so that a path that leaks in also moves
  # everything after it.
  local first="$work/a/Solitario" second="$work/second/clone/of/Solitario-$head"
  local clone
  for clone in "$first" "$second"; do
    git clone -q --no-checkout "$root" "$clone"
    git -C "$clone" checkout -q --detach "$head"
  done
  echo "== release of $head in $first"
  (cd "$first" && umask 022 && TZ=UTC bash tools/release.sh)
  # Another time, time zone and file mode mask for the second build.
  echo "== release of $head in $second"
  (cd "$second" && umask 077 && TZ=Pacific/Kiritimati bash tools/release.sh)

  local status=0 zip
  zip="$(cd "$first/dist" && ls)"
  echo "== comparing"
  for file in build/release/ui/Solitario.exe build/release/pista/app/Pista.exe "dist/$zip"; do
    if cmp "$first/$file" "$second/$file"; then
      echo "identical: $file  sha256 $(sha256sum "$first/$file" | cut -d' ' -f1)"
    else
      echo "DIFFERENT: $file"
      status=1
    fi
  done
  return "$status"
}

case "${1:-}" in
  "") release ;;
  --verify) verify ;;
esac
