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
# The waste click shows row 4's card: played only if it is a 1, as every foundation waits for one.
fourth="$(cut -d' ' -f5 <<<"$deal")"
check "a waste click prints its outcome with the new-pass flag" \
  [ "$(sed -n 14p <<<"$out")" = "outcome played=$((fourth % 100 == 1)) won=0 newpass=0" ]
check "nothing else is printed" [ "$(wc -l <<<"$out")" -eq $((1 + 6 + 6 + 2)) ]

# The same deal given as a deck plays the same game.
auto_time="$("$replay" --time 12:00:00.000 --auto)"
auto_deck="$("$replay" --deck "$(cut -d' ' -f2- <<<"$deal")" --auto)"
check "a deal given by its deck replays the same game" [ "$auto_time" = "$auto_deck" ]
# Worked out by hand from the deal: the first pass stops on the even rows and plays the 1 of
# copas (row 24) and the 1 of bastos (row 34); in the second every 2 and the other 1s lie on rows
# that are not stops, so it plays nothing and the game is lost at the end of the stock.
check "an automatic game of 12:00:00.000 is lost in its second pass with two cards played" \
  [ "$(tail -2 <<<"$auto_time" | sed -E 's/ (shownIndex|previousShownIndex|drawCount)=[0-9]+//g')" = "outcome Lost
state position=48 passCount=1 cardsLeft=46 points=20 passSaved=0 passEnded=0 nextRank=2,2,1,1" ]

stats="$("$replay" --stats 2000)"
check "statistics report games, win rate, passes and speed" \
  [ "$(grep -cE '^(games 2000|win rate [0-9.]+%|mean passes [0-9.]+|games per second [0-9]+)$' <<<"$stats")" -eq 4 ]
# Its figures against single games: --stats N deals at the milliseconds 0 to N-1 of the day.
stats_games=300
stats="$("$replay" --stats "$stats_games")"
stats_wins=0; stats_passes=0
for ms in $(seq 0 $((stats_games - 1))); do
  game="$("$replay" --time "$(printf '00:00:%02d.%03d' $((ms / 1000)) $((ms % 1000)))" --auto)"
  grep -q '^outcome played=1 won=1' <<<"$(grep '^outcome' <<<"$game" | tail -1)" && stats_wins=$((stats_wins + 1))
  stats_passes=$((stats_passes + $(grep '^state' <<<"$game" | tail -1 | sed -E 's/.*passCount=([0-9]+).*/\1/')))
done
check "the win rate of --stats is that of its games played one by one ($stats_wins of $stats_games)" \
  [ "$(sed -n 's/^win rate //p' <<<"$stats")" = "$(awk -v w="$stats_wins" -v n="$stats_games" 'BEGIN { printf "%.4f%%", 100 * w / n }')" ]
check "the mean passes of --stats are those of its games played one by one" \
  [ "$(sed -n 's/^mean passes //p' <<<"$stats")" = "$(awk -v p="$stats_passes" -v n="$stats_games" 'BEGIN { printf "%.3f", p / n }')" ]

help="$("$replay" --help)"
check "--help prints the usage and exits 0" [ $? -eq 0 ]
for mode in --time --deck --clicks --auto --solve --stats --odds --perfect-all; do
  check "the usage names $mode" grep -q -- "$mode " <<<"$help"
done

# A shortest winning script: its line format, and --clicks replays it to a win on its last click.
solve="$("$replay" --time 12:00:00.000 --solve)"
script="$(sed -n 's/^clicks //p' <<<"$solve")"
check "a solution names the deal, that it is winnable, its clicks, length, passes and states" \
  [ "$(sed -E 's/ .*//' <<<"$solve" | tr '\n' ' ')" = "deal winnable clicks length passes states " ]
check "the deal solved is the deal played" [ "$(head -1 <<<"$solve")" = "$deal" ]
check "the script is S and W clicks" grep -qE '^[SW]+$' <<<"$script"
check "the length is the script's" [ "$(sed -n 's/^length //p' <<<"$solve")" -eq "${#script}" ]
replayed="$("$replay" --time 12:00:00.000 --clicks "$script" | grep '^outcome')"
check "every click of the script is played" [ "$(wc -l <<<"$replayed")" -eq "${#script}" ]
check "the script wins on its last click" \
  [ "$(tail -1 <<<"$replayed")" = "outcome played=1 won=1 newpass=0" ]
check "the game neither ends nor is lost before the last click" \
  [ "$(grep -cE '^outcome (Lost|played=1 won=1)' <<<"$replayed")" -eq 1 ]
passes="$("$replay" --time 12:00:00.000 --clicks "$script" | grep '^state' | tail -1 | sed -E 's/.*passCount=([0-9]+).*/\1/')"
check "the passes are those the script starts, plus the first" \
  [ "$(sed -n 's/^passes //p' <<<"$solve")" -eq $((passes + 1)) ]

# Shortest scripts the game's own tests play to a win, with the passes they take and the states
# the search took up: a longer script, or a search that takes up more or fewer states, shows here.
while read -r time length passes states; do
  check "the deal of $time is won in $length clicks, $passes passes, after $states states" \
    [ "$("$replay" --time "$time" --solve | grep -E '^(length|passes|states) ' | tr '\n' ' ')" = \
      "length $length passes $passes states $states " ]
done <<EOF2
12:00:03.678 148 6 42416
12:00:02.000 196 9 89963
12:00:00.000 242 11 94660
EOF2

# The deck in its own order shows only even rows in its first pass, and every 1 lies on an odd
# row: nothing can ever be played, and the search takes up the start and the 23 stock clicks
# before the one that loses.
ordered="$(for s in 1 2 3 4; do for r in $(seq 12); do printf '%d ' $((s * 100 + r)); done; done)"
unwinnable="$("$replay" --deck "$ordered" --solve)"
check "a deal that cannot be won says so, with no script" \
  [ "$(tail -n +2 <<<"$unwinnable" | tr '\n' ' ')" = "winnable 0 states 24 " ]

# The odds over half a second late in the day, where neighbouring milliseconds share a deal, checked
# against the single games: each deal's first millisecond played with --auto and --solve.
odds="$("$replay" --odds --from 23:00:00.000 --to 23:00:00.499 --sample 100000 --threads 2)"
value() { sed -n "s/^$1 //p" <<<"$odds"; }
firsts="$(python3 - <<'PY'
import struct
seeds = {}
for ms in range(23 * 3600000, 23 * 3600000 + 500):
    seed = struct.unpack('<I', struct.pack('<f', ms / 1000))[0]
    seeds.setdefault(seed, []).append(ms)
for group in seeds.values():
    ms = group[0]
    print('%02d:%02d:%02d.%03d %d' % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000, len(group)))
PY
)"
check "the odds count the distinct single-precision seeds" [ "$(value deals)" -eq "$(wc -l <<<"$firsts")" ]
check "the odds cover the milliseconds asked for" [ "$(value milliseconds)" -eq 500 ]
auto_wins=0; auto_ms_wins=0; perfect_wins=0; auto_passes=""; perfect_passes=""
final_passes() {  # the passes a game took, from the state printed after its last click
  echo $(( $(grep '^state' | tail -1 | sed -E 's/.*passCount=([0-9]+).*/\1/') + 1 ))
}
while read -r time count; do
  game="$("$replay" --time "$time" --auto)"
  if tail -2 <<<"$game" | grep -q '^outcome played=1 won=1'; then
    auto_wins=$((auto_wins + 1)); auto_ms_wins=$((auto_ms_wins + count))
    auto_passes+="$(final_passes <<<"$game")"$'\n'
  fi
  script="$("$replay" --time "$time" --solve | sed -n 's/^clicks //p')"
  if [ -n "$script" ]; then
    perfect_wins=$((perfect_wins + 1))
    perfect_passes+="$("$replay" --time "$time" --clicks "$script" | final_passes)"$'\n'
  fi
done <<<"$firsts"
histogram() { grep . | sort -n | uniq -c | awk -v k="$1" '{ print k "_passes " $2 " " $1 }'; }
check "always-play wins as many deals as --auto does" [ "$(value always_wins)" -eq "$auto_wins" ]
check "always-play wins by the millisecond" \
  [ "$(value always_win_percent_by_millisecond)" = "$(awk -v w="$auto_ms_wins" 'BEGIN { printf "%.4f", 100 * w / 500 }')" ]
check "a sample as large as the range solves every deal" [ "$(value perfect_sample)" -eq "$(value deals)" ]
check "perfect play wins as many deals as --solve does" [ "$(value perfect_wins)" -eq "$perfect_wins" ]
check "perfect play wins every deal always-play wins, and more" [ "$perfect_wins" -gt "$auto_wins" ]
check "the interval holds the rate" \
  awk -v l="$(value perfect_low_percent)" -v p="$(value perfect_win_percent)" -v h="$(value perfect_high_percent)" \
  'BEGIN { exit !(l < p && p < h) }'
# The 95 % Wilson score interval, worked out here from the counts printed.
wilson() {  # wins, n: "low high" in percent, 4 decimals
  python3 -c '
import math, sys
w, n = map(int, sys.argv[1:]); z = 1.959963984540054; p = w / n
centre = (p + z * z / (2 * n)) / (1 + z * z / n)
half = z / (1 + z * z / n) * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n))
print("%.4f %.4f" % (100 * (centre - half), 100 * (centre + half)))' "$1" "$2"
}
check "the interval is the Wilson score interval of the wins" \
  [ "$(value perfect_low_percent) $(value perfect_high_percent)" = "$(wilson "$(value perfect_wins)" "$(value perfect_sample)")" ]
sum() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) s += $(i + 1) } END { print s + 0 }' <<<"$2"; }
check "the hour lines add up to the deals" [ "$(sum deals "$(grep '^hour ' <<<"$odds")")" -eq "$(value deals)" ]
check "the passes of always-play are those its single games took" \
  [ "$(grep '^always_passes ' <<<"$odds")" = "$(histogram always <<<"$auto_passes")" ]
check "the passes of perfect play are those the solved scripts take when replayed" \
  [ "$(grep '^perfect_passes ' <<<"$odds")" = "$(histogram perfect <<<"$perfect_passes")" ]

# Perfect play decided for every deal of the same half second: the deals --solve wins.
census="$("$replay" --odds --perfect-all --from 23:00:00.000 --to 23:00:00.499 --threads 2)"
check "the census of perfect play decides the deals --solve wins" \
  [ "$(sed -n 's/^perfect_wins //p' <<<"$census")" -eq "$perfect_wins" \
    -a "$(sed -n 's/^deals //p' <<<"$census")" -eq "$(wc -l <<<"$firsts")" ]
check "the states lines count every deal once" \
  [ "$(awk '/^states / { s += $4 } END { print s + 0 }' <<<"$census")" -eq "$(wc -l <<<"$firsts")" ]

# Stopped by a kill, the census goes on from its checkpoint and ends with the figures of a run
# that was never stopped. Two minutes of the day, twelve chunks of 10,000 deals, one thread.
figures() { grep -vE '^(threads|deals_decided_now|decide_)' ; }
long_range=(--odds --perfect-all --from 01:00:00.000 --to 01:01:59.999)
through="$("$replay" "${long_range[@]}" --threads 2 | figures)"
saved="$(mktemp -d)/census"
"$replay" "${long_range[@]}" --threads 1 --checkpoint "$saved" --checkpoint-every 0 >/dev/null 2>&1 &
census_pid=$!
for _ in $(seq 400); do
  [ -f "$saved" ] && [ "$(grep -c '^chunk ' "$saved")" -ge 3 ] && break
  sleep 0.02
done
kill -9 "$census_pid" 2>/dev/null; wait "$census_pid" 2>/dev/null
kept="$(grep -c '^chunk ' "$saved")"
check "a killed census leaves a checkpoint with part of the work ($kept of 12 chunks)" \
  [ "$kept" -ge 1 -a "$kept" -lt 12 ]
resumed="$("$replay" "${long_range[@]}" --threads 2 --checkpoint "$saved" 2>/dev/null)"
check "the resumed census decides only what was left" \
  [ "$(sed -n 's/^deals_decided_now //p' <<<"$resumed")" -lt "$(sed -n 's/^deals //p' <<<"$resumed")" ]
check "the resumed census ends with the figures of one never stopped" \
  [ "$(figures <<<"$resumed")" = "$through" ]
check "a finished checkpoint gives the same figures again without deciding anything" \
  [ "$("$replay" "${long_range[@]}" --checkpoint "$saved" | figures)" = "$through" ]
"$replay" --odds --perfect-all --from 01:00:00.000 --to 01:00:59.999 --checkpoint "$saved" >/dev/null 2>&1
check "a checkpoint of another range is refused" [ $? -eq 1 ]
# As many chunks an hour later: only the range line tells the file apart.
other="$("$replay" --odds --perfect-all --from 02:00:00.000 --to 02:01:59.999 --checkpoint "$saved" 2>/dev/null)"
check "a checkpoint of another range with as many chunks is refused, with no figures" \
  [ $? -eq 1 -a -z "$other" ]
rm -rf "$(dirname "$saved")"

# A sample smaller than the range is drawn from all of it: ten seconds across an hour's change,
# where each hour holds half of the 1,281 deals; 200 deals drawn. The figures were worked out
# apart from the tool: the ordinals from sample_reference.py 1281 200 20240101 (beside this file),
# each deal's first millisecond from its single-precision seconds, and each deal solved with
# --solve: 100 deals of each hour, 62 and 68 of them won.
odds="$("$replay" --odds --from 22:59:55.000 --to 23:00:04.999 --sample 200 --threads 2)"
sampled_in() { grep "^hour $1 " <<<"$odds" | sed -E 's/.* sampled ([0-9]+) perfect_wins ([0-9]+) .*/\1 \2/'; }
check "a sample of 200 deals holds 200, 130 of them won" \
  [ "$(value perfect_sample) $(value perfect_wins)" = "200 130" ]
check "a sample is drawn from the whole range ($(sampled_in 22) and $(sampled_in 23) in its two hours)" \
  [ "$(sampled_in 22), $(sampled_in 23)" = "100 62, 100 68" ]

# The chart drawn from these odds: well-formed SVG with a point per hour for each strategy.
chart="$(mktemp --suffix=.svg)"
printf '%s\n' "$odds" >"$chart.txt"
python3 "$(dirname "$0")/../../analysis/odds_chart.py" "$chart.txt" "$chart"
check "the chart draws a point per hour and strategy, and a bar per pass count and strategy" python3 - "$chart" \
  "$(grep -c '^hour ' <<<"$odds")" "$(grep -cE '^(always|perfect)_passes ' <<<"$odds")" <<'PY'
import sys, xml.etree.ElementTree as tree
svg = tree.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
circles = len(svg.findall(ns + 'circle'))
bars = len(svg.findall(ns + 'rect')) - 1  # the white background
sys.exit(not (circles == 2 * int(sys.argv[2]) and bars == int(sys.argv[3])))
PY
# With the census of every deal beside it, perfect play is drawn exact: its rate in the legend,
# and no interval bars.
"$replay" --odds --perfect-all --from 22:59:55.000 --to 23:00:04.999 >"$chart.exact"
python3 "$(dirname "$0")/../../analysis/odds_chart.py" "$chart.txt" "$chart" "$chart.exact"
exact_rate="$(awk '/^perfect_win_percent / { printf "%.2f", $2 }' "$chart.exact")"
check "the chart gives the exact rate of perfect play ($exact_rate %) and draws no interval" \
  python3 - "$chart" "$exact_rate" "$(grep -c '^hour ' "$chart.exact")" <<'PY'
import sys, xml.etree.ElementTree as tree
svg = tree.parse(sys.argv[1]).getroot()
ns = '{http://www.w3.org/2000/svg}'
texts = [t.text or '' for t in svg.iter(ns + 'text')]
legend = [t for t in texts if t.startswith('perfect play')]
lines = [l for l in svg.iter(ns + 'line') if l.get('stroke') == '#c0501f']
sys.exit(not (len(legend) == 1 and f'{sys.argv[2]} % of every deal, exactly' in legend[0]
              and len(lines) == 1  # the legend's own sample of the line
              and len(svg.findall(ns + 'circle')) == 2 * int(sys.argv[3])))
PY
rm -f "$chart" "$chart.txt" "$chart.exact"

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
a second of 60|--time 12:00:60.000 --auto
both a time and a deck|--time 12:00:00.000 --deck "$all" --auto
neither clicks nor auto|--time 12:00:00.000
an unknown option|--fast
a game count that is no number|--stats many
a game count too large to hold|--stats 99999999999999999999999
a game count with a leading blank|--stats " 5"
a game count with a sign|--stats +5
no games|--stats 0
a time given twice|--time 12:00:00.000 --time 12:00:01.000 --auto
a flag given twice|--time 12:00:00.000 --auto --auto
a game count given twice|--stats 5 --stats 6
both clicks and a search|--time 12:00:00.000 --clicks SW --solve
a search with no deal|--solve
an empty sample|--odds --sample 0
a sample size with a blank|--odds --sample " 9"
no threads|--odds --threads 0
more threads than the tool runs|--odds --threads 257
a range that ends before it starts|--odds --from 12:00:01.000 --to 12:00:00.000
a malformed start of the range|--odds --from 12:00
a sample without --odds|--sample 10
odds of one game|--odds --time 12:00:00.000
statistics with odds|--stats 5 --odds
a checkpoint without the census|--odds --checkpoint /nonexistent/file
a census with a sample|--odds --perfect-all --sample 10
a checkpoint interval that is no number|--odds --perfect-all --checkpoint x --checkpoint-every soon
EOF2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
