#!/usr/bin/env bash
# Makes the Windows release: builds the game in Release from this tree twice, for 32-bit and for
# 64-bit Windows, and writes dist/Solitario-<version>-windows-x86.zip (32-bit, runs on every
# Windows) and dist/Solitario-<version>-windows-x64.zip (64-bit, for a system that runs no 32-bit
# program, such as Wine on a kernel without 32-bit support), each holding Solitario.exe, its
# companion Pista.exe, LEEME.txt and the licence; then prints the SHA-256 of the programs and of
# both zips. It builds and packs only, and never runs the game, so it works where 32-bit programs
# cannot run.
#
# usage: tools/release.sh [--verify]
#   tools/release.sh            the release of the tree as it is now, into dist/
#   tools/release.sh --verify   builds the committed HEAD twice, in two fresh clones at
#                               different paths, one after the other, and checks that both give
#                               the same executables and the same zips, byte for byte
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

# The two builds: the folder under build/, the toolchain and the zip's suffix.
builds=("release mingw-i686 x86" "release64 mingw-x86_64 x64")

# build_one FOLDER TOOLCHAIN: one build's release zip, in build/FOLDER.
build_one() {
  local build="$root/build/$1"
  # --fresh: nothing left in the cache by an earlier configuration reaches the release.
  cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake" >/dev/null
  cmake --build "$build" --target release_zip -j "$(nproc)"
}

release() {
  bash tools/setup.sh
  # The 64-bit build's compiler, wherever the kernel would run the 32-bit build.
  SOLITARIO_WINDOWS_ARCH=x86_64 bash tools/setup.sh
  local zips=() entry folder toolchain arch zip
  for entry in "${builds[@]}"; do
    read -r folder toolchain arch <<<"$entry"
    build_one "$folder" "$toolchain"
    zip="$(sed -n 's/^SOLITARIO_RELEASE_ZIP:INTERNAL=//p' "build/$folder/CMakeCache.txt")"
    [ -f "$zip" ] && [ "$zip" != "${zip%-windows-$arch.zip}" ] || {
      echo "release: build/$folder made '$zip', not a -windows-$arch.zip" >&2
      exit 1
    }
    zips+=("$zip")
  done
  mkdir -p dist
  for zip in "${zips[@]}"; do
    # Copied beside and moved into place whole: an interrupted copy leaves no half zip in dist/.
    cp "$zip" "dist/.$(basename "$zip").part"
    mv -f "dist/.$(basename "$zip").part" "dist/$(basename "$zip")"
  done
  if [ -n "$(git status --porcelain 2>/dev/null)" ]; then
    echo "release: the tree has changes not committed; these zips are the release of no commit" >&2
  fi
  for entry in "${builds[@]}"; do
    read -r folder toolchain arch <<<"$entry"
    echo "$arch Solitario.exe: sha256 $(sha256sum "build/$folder/ui/Solitario.exe" | cut -d' ' -f1)"
    echo "$arch Pista.exe: sha256 $(sha256sum "build/$folder/pista/app/Pista.exe" | cut -d' ' -f1)"
  done
  for zip in "${zips[@]}"; do
    (cd dist && sha256sum "$(basename "$zip")")
  done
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

  local status=0 zips=() files=() entry folder zip
  mapfile -t zips < <(cd "$first/dist" && ls)
  [ "${#zips[@]}" -eq 2 ] || { echo "release: dist/ holds ${zips[*]}, not two zips" >&2; status=1; }
  for entry in "${builds[@]}"; do
    read -r folder _ <<<"$entry"
    files+=("build/$folder/ui/Solitario.exe" "build/$folder/pista/app/Pista.exe")
  done
  for zip in "${zips[@]}"; do files+=("dist/$zip"); done
  echo "== comparing"
  for file in "${files[@]}"; do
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
