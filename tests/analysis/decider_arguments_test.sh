#!/usr/bin/env bash
# The deciding solver's check and benchmark read their arguments before any work: a malformed call
# gets one line on standard error, nothing on standard output and exit code 2, at once; --help
# prints the usage on standard output and exits with 0.
# usage: decider_arguments_test.sh DECIDER_CHECK DECIDER_BENCH
set -u
if [ "${1:-}" = --help ]; then
  sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "decider_arguments_test.sh: give the decider_check and decider_bench programs (see --help)" >&2
  exit 2
fi
check_program="$1"
bench_program="$2"
passed=0
failed=0
check() {  # what, then a command that must succeed
  local what="$1"; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL  $what"; fi
}

# A refusal comes at once; a call taken for good goes to work for seconds at least (drawing the
# deals alone takes one), and is stopped here rather than left to run.
LIMIT=5
refuses() {  # program, then its arguments
  local program="$1"; shift
  local out err code
  out="$(mktemp)"; err="$(mktemp)"
  timeout "$LIMIT" "$program" "$@" >"$out" 2>"$err"
  code=$?
  local name
  name="$(basename "$program")"
  [ "$code" -eq 2 ] && [ ! -s "$out" ] && [ "$(wc -l <"$err")" -eq 1 ] &&
    grep -q "^$name: " "$err"
  local ok=$?
  rm -f "$out" "$err"
  return "$ok"
}

helps() {  # program
  local out err
  out="$("$1" --help 2>/dev/null)" || return 1
  err="$("$1" --help 2>&1 >/dev/null)"
  [ -z "$err" ] && grep -q "^usage: $(basename "$1") " <<<"$out"
}

check "decider_check --help prints its usage" helps "$check_program"
check "decider_bench --help prints its usage" helps "$bench_program"

while IFS='|' read -r program what args; do
  eval "set -- $args"
  case "$program" in
    check) check "decider_check refuses $what" refuses "$check_program" "$@" ;;
    bench) check "decider_bench refuses $what" refuses "$bench_program" "$@" ;;
  esac
done <<'EOF2'
check|an unknown option|--fast
check|a stray word|--deals 10 now
check|a missing value|--deals
check|no deals|--deals 0
check|a negative count|--deals -5
check|a count that is no number|--deals many
check|a count in scientific notation|--deals 1e3
check|a count with a blank|--deals " 5"
check|more deals than the day has milliseconds|--deals 86400001
check|no threads|--threads 0
check|more threads than it runs|--threads 257
check|a negative seed|--seed -1
check|a seed too large to hold|--seed 99999999999999999999
check|an option given twice|--deals 10 --deals 10
check|an option of the benchmark|--solver-deals 10
bench|an unknown option|--fast
bench|a stray word|now
bench|no deals|--deals 0
bench|no solver deals|--solver-deals 0
bench|a solver count that is no number|--solver-deals x
bench|a negative seed|--seed -3
bench|threads, which it chooses itself|--threads 2
bench|a missing value|--seed
EOF2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
