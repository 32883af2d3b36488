#!/usr/bin/env bash
# The odds of the day and their chart: builds the replay tool, runs `replay --odds` over every
# deal of the day (extra arguments go to it, e.g. --sample 100000) and keeps its output as
# docs/odds.txt; decides every deal of the day for perfect play (`--perfect-all`, about ten
# minutes on two cores) into docs/odds_perfect.txt; draws docs/odds.svg from both. The census
# keeps its work in build/perfect_census.checkpoint: stopped, this script goes on from there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native --target replay -j "$(nproc)" >/dev/null
build/native/analysis/replay --odds "$@" >docs/odds.txt
build/native/analysis/replay --odds --perfect-all --checkpoint build/perfect_census.checkpoint \
  >docs/odds_perfect.txt
python3 analysis/odds_chart.py docs/odds.txt docs/odds.svg docs/odds_perfect.txt
grep -E '^(deals|always_win_percent|perfect_(sample|win_percent|low_percent|high_percent)) ' docs/odds.txt
grep -E '^(deals|perfect_wins|perfect_win_percent|states_(median|p99)_at_most|states_max) ' \
  docs/odds_perfect.txt
