#!/usr/bin/env bash
# The headless replay tool: what it prints for a game, and how it refuses malformed arguments.
# usage: replay_test.sh REPLAY
set -u
replay="$1"
passed=0
failed=0
check() {  # what, then a command that must succeed
  local what="$1"; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL  $what"; fi
}

out="$("$replay" --time 12:00:00.000 --clicks SSW)"
deal="$(head -1 <<<"$out")"
codes="$(cut -d' ' -f2- <<<"$deal" | tr ' ' '\n')"
check "the deal line holds 48 codes" [ "$(wc -l <<<"$codes")" -eq 48 ]
check "the deal is a permutation of the deck" \
  [ "$(sort -n <<<"$codes" | tr '\n' ' ')" = "$(for s in 1 2 3 4; do for r in $(seq 12); do echo $((s * 100 + r)); done; done | tr '\n' ' ')" ]
second="$(cut -d' ' -f3 <<<"$deal")"
expected_first_click="RefreshPanel
RefreshPanel
RefreshPanel
ShowOnWaste $second
outcome Nothing
state position=2 shownIndex=2 previousShownIndex=1 drawCount=2 passCount=0 cardsLeft=48 points=0 passSaved=0 passEnded=0 nextRank=1,1,1,1"
check "the first stock click prints its view calls, outcome and state" \
  [ "$(sed -n 2,7p <<<"$out")" = "$expected_first_click" ]
check "a waste click prints its outcome with the new-pass flag" \
  grep -qE '^outcome played=[01] won=0 newpass=0$' <<<"$out"
check "nothing else is printed" [ "$(wc -l <<<"$out")" -eq $((1 + 6 + 6 + 2)) ]

# The same deal given as a deck plays the same game.
auto_time="$("$replay" --time 12:00:00.000 --auto)"
auto_deck="$("$replay" --deck "$(cut -d' ' -f2- <<<"$deal")" --auto)"
check "a deal given by its deck replays the same game" [ "$auto_time" = "$auto_deck" ]
check "an automatic game ends lost or won" \
  grep -qE '^(outcome Lost|outcome played=1 won=1 newpass=0)$' <<<"$(grep '^outcome' <<<"$auto_time" | tail -1)"

stats="$("$replay" --stats 2000)"
check "statistics report games, win rate, passes and speed" \
  [ "$(grep -cE '^(games 2000|win rate [0-9.]+%|mean passes [0-9.]+|games per second [0-9]+)$' <<<"$stats")" -eq 4 ]

refuse() {  # a malformed call: exit code 2 and one line on standard error
  local err
  err="$("$replay" "$@" 2>&1 >/dev/null)"
  "$replay" "$@" >/dev/null 2>&1
  [ $? -eq 2 ] && [ -n "$err" ] && [ "$(wc -l <<<"$err")" -eq 1 ]
}
all="$(cut -d' ' -f2- <<<"$deal")"
short="$(cut -d' ' -f2-48 <<<"$deal")"
duplicate="$(cut -d' ' -f2-48 <<<"$deal") $(cut -d' ' -f2 <<<"$deal")"
while IFS='|' read -r what args; do
  eval "set -- $args"
  check "refuses $what" refuse "$@"
done <<EOF2
a deck of 47 cards|--deck "$short" --auto
a deck with a card twice|--deck "$duplicate" --auto
a deck of 49 cards|--deck "$all 101" --auto
a card that does not exist|--deck "${all/$second/113}" --auto
an unknown click letter|--time 12:00:00.000 --clicks SWX
an hour past the day|--time 24:00:00.000 --auto
a time without milliseconds|--time 12:00:00 --auto
a minute of 60|--time 12:60:00.000 --auto
both a time and a deck|--time 12:00:00.000 --deck "$all" --auto
neither clicks nor auto|--time 12:00:00.000
an unknown option|--fast
a game count that is no number|--stats many
EOF2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
