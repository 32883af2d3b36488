#!/usr/bin/env bash
# The odds of the day and their chart: runs `replay --odds` over every deal of the day into
# docs/odds.txt; decides every deal of the day for perfect play (`--perfect-all`, about ten
# minutes on two cores) into docs/odds_perfect.txt; draws docs/odds.svg from both. The census
# keeps its work in build/perfect_census.checkpoint: stopped, this script goes on from there.
# Each result is written beside the committed one and all three are moved into place only once
# every one of them is whole: a run that fails or is stopped leaves docs/ as it was.
#
# usage: analysis/odds.sh [--sample N] [--threads N] [--replay PATH]
#   --sample N     deals drawn at random for the perfect-play figures of docs/odds.txt
#   --threads N    threads of both runs (default: every core)
#   --replay PATH  a replay tool already built; by default build/native's is built and used
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=tools/arguments.sh
source "$root/tools/arguments.sh"

odds_options=()
threads=()
replay=""
while [ $# -gt 0 ]; do
  case "$1" in
    --help) show_usage; exit 0 ;;
    --sample) needs_value "$1" $#; positive_integer "$1" "$2"; odds_options+=("$1" "$2"); shift 2 ;;
    --threads) needs_value "$1" $#; positive_integer "$1" "$2"; threads=("$1" "$2"); shift 2 ;;
    --replay)
      needs_value "$1" $#
      { [ -f "$2" ] && [ -x "$2" ]; } || refuse "--replay wants the replay tool, not '$2'"
      replay="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
      shift 2 ;;
    *) refuse "unknown argument '$1'" ;;
  esac
done

cd "$root"
odds=docs/odds.txt
perfect=docs/odds_perfect.txt
chart=docs/odds.svg
partial=("$odds.part" "$perfect.part" "$chart.part")
trap 'rm -f "${partial[@]}"' EXIT

# whole FILE KEY...: the run's output ends with its last hour and holds every key line asked for.
whole() {
  local file="$1" key
  shift
  grep -q '^hour 23 ' "$file" || { echo "odds: $file stops before its last hour" >&2; return 1; }
  for key in "$@"; do
    grep -Eq "^$key [0-9.]+$" "$file" || { echo "odds: $file has no $key line" >&2; return 1; }
  done
}

if [ -z "$replay" ]; then
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/native --target replay -j "$(nproc)" >/dev/null
  replay=build/native/analysis/replay
fi
"$replay" --odds "${odds_options[@]}" "${threads[@]}" >"$odds.part"
whole "$odds.part" deals always_win_percent
mkdir -p build
"$replay" --odds --perfect-all "${threads[@]}" --checkpoint build/perfect_census.checkpoint \
  >"$perfect.part"
whole "$perfect.part" deals perfect_wins perfect_win_percent
python3 -B analysis/odds_chart.py "$odds.part" "$chart.part" "$perfect.part"
mv -f "$odds.part" "$odds"
mv -f "$perfect.part" "$perfect"
mv -f "$chart.part" "$chart"
grep -E '^(deals|always_win_percent|perfect_(sample|win_percent|low_percent|high_percent)) ' "$odds"
grep -E '^(deals|perfect_wins|perfect_win_percent|states_(median|p99)_at_most|states_max) ' "$perfect"
