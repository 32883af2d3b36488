#!/usr/bin/env bash
# The odds of the day and their chart: builds the replay tool, runs `replay --odds` over every
# deal of the day (extra arguments go to it, e.g. --sample 100000), keeps its output as
# docs/odds.txt and draws docs/odds.svg from it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native --target replay -j "$(nproc)" >/dev/null
build/native/analysis/replay --odds "$@" >docs/odds.txt
python3 analysis/odds_chart.py docs/odds.txt docs/odds.svg
grep -E '^(deals|always_win_percent|perfect_(sample|win_percent|low_percent|high_percent)) ' docs/odds.txt
