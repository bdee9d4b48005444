#!/usr/bin/env bash
# kill-loop.sh TOYBREW DATA_CHECK DIR CYCLES SEED: plays the plastic full loop
# over one data folder (DIR/game) again and again, SIGKILLs the game at a
# moment drawn from SEED in each cycle and restarts it in the next, and after
# every cycle checks what the restarted game will find:
#   - data-check passes: prefs.db opens and passes its integrity check, every
#     PNG decodes, no line of the analytics file is torn;
#   - the stored balance is at least the last one the coin labels showed
#     ("Coins shown:" in the log), less the price of a pot bought that cycle
#     and not yet shown;
#   - a pot whose price the labels showed taken is bought, and a pot once
#     bought stays bought;
#   - a toy snapshot that was in the folder at the kill is still there,
#     unless the cycle sold it (logged, pending, or its payment shown).
# The toy is made by the full loop when the folder holds none and sold from
# the gallery when a killed cycle left one; each cycle that had coins enough
# at its start buys the cheapest pot still locked at its end. A kind of cycle first runs uncut once:
# the lines its log reached are the span the kill moments are drawn from, as
# "after the log's Nth line, and up to half a second more", so that a busy
# machine, which slows the game, moves the kills no nearer the start. A last clean launch
# must find the balance and the pots, and no temporary file left.
# Logs: DIR/logs/cycle-N.log.
set -u
toybrew=$1 check=$2 dir=$3 cycles=$4 seed=$5
here=$(cd "$(dirname "$0")" && pwd)
loop=$here/full-loop-plastic.script
data=$dir/game logs=$dir/logs
[ -f "$loop" ] || { echo "no $loop" >&2; exit 2; }
rm -rf "$dir" && mkdir -p "$data" "$logs" || exit 1
RANDOM=$seed
toy=Cube.png
pots=(PotCandy:50 PotDots:150 PotStars:300 PotRainbow:500)
declare -A span=()
# TB_KILL_LINES: kill every cycle within that many log lines, with no uncut
# run (a short check of the launch and the menu); TB_KILL_COINS: coins put by
# before the first cycle, so that it can buy.
if [ -n "${TB_KILL_LINES:-}" ]; then span[loop]=$TB_KILL_LINES span[sell]=$TB_KILL_LINES; fi
lines() {
  local n
  n=$(grep -c "" "$1" 2> /dev/null)
  echo "${n:-0}"
}

fail() { echo "cycle $cycle: $*" >&2; exit 1; }

# Prints pref KEY from the last data-check (0 when absent).
pref() { awk -v k="$1" '$1 == "pref" && $2 == k { v = $3 } END { print v + 0 }' "$dir/check.out"; }

# The script of one cycle: the age gate and the cold-start ad, a pot bought
# when the coins allow it, then the whole loop or only the sale.
cycle_script() {
  local kind=$1 coins=$2 buy=""
  for p in "${pots[@]}"; do
    [ "$(pref "Key${p%%:*}")" = 1 ] && continue
    [ "$coins" -gt "${p##*:}" ] && buy=${p%%:*}
    break
  done
  # The stored category starts at plastic again, so that with the same seed
  # the cauldron makes the cube once more (a cycle that made one sold it).
  [ "$kind" = loop ] && echo "set-pref CategoiNumber 0"
  awk '$1 == "expect-pref" || $1 == "quit" { next } { print } $1 == "wait-scene" && $2 == "MainMenu" { exit }' "$loop"
  echo "wait 1"
  if [ "$kind" = loop ]; then
    awk 'done && $1 != "expect-pref" && $1 != "quit" { print } $1 == "wait-scene" && $2 == "MainMenu" { getline; done = 1 }' "$loop"
  else
    awk '$1 == "tap" && $2 == "GalleryBtn" { on = 1 } on && $1 != "expect-pref" && $1 != "quit" { print }' "$loop"
  fi
  # Last, after the sale: a shop visit before the toy is made would draw
  # the cauldron's seeded choices differently and make another toy.
  [ -n "$buy" ] && printf '%s\n' "tap ToyPanelClose" "wait 0.7" "tap ShopBtn" "wait 0.5" "tap $buy/Lock" "wait 0.3" "tap BuyBtn" "wait 0.3" \
    "tap ShopPanelClose" "wait 0.7"
  echo "quit"
}

if [ -n "${TB_KILL_COINS:-}" ]; then
  printf '%s\n' "set-pref Coin $TB_KILL_COINS" quit > "$dir/coins.script"
  "$toybrew" --headless ${TB_E2E_ARGS:-} --ads no-fill --data-dir "$data" --script "$dir/coins.script" > /dev/null 2>&1 ||
    { echo "the coins could not be put by" >&2; exit 1; }
fi
"$check" "$data" > "$dir/check.out" || { cat "$dir/check.out" >&2; exit 1; }
shown=0 kills=0
for ((cycle = 0; cycle < cycles; cycle++)); do
  kind=loop
  [ -f "$data/$toy" ] && kind=sell
  stored=$(pref Coin)
  bought_before=$(grep -c "^pref KeyPot.* 1$" "$dir/check.out")
  cycle_script $kind "$stored" > "$dir/cycle.script"
  log=$logs/cycle-$cycle.log
  start=$(date +%s%N)
  "$toybrew" --headless ${TB_E2E_ARGS:-} --consent --seed 1 --ads fill --data-dir "$data" --log "$log" \
    --script "$dir/cycle.script" > /dev/null 2>&1 &
  pid=$!
  if [ -n "${span[$kind]:-}" ]; then
    # A moment anywhere in the cycle's span.
    line=$((RANDOM % span[$kind] + 1)) extra=$((RANDOM % 500))
    while kill -0 "$pid" 2> /dev/null && [ "$(lines "$log")" -lt "$line" ]; do sleep 0.02; done
    sleep "0.$(printf '%03d' "$extra")"
    at="log line $line + $extra ms"
    had_toy=no
    [ -f "$data/$toy" ] && had_toy=yes
    if kill -KILL "$pid" 2> /dev/null; then
      kills=$((kills + 1))
      wait "$pid" 2> /dev/null
      how="killed at $at"
    else
      # It ended first: that must have been the end of its script.
      wait "$pid" || fail "the game failed before its kill at $at; its log ends: $(tail -n 5 "$log")"
      how="ended before $at"
    fi
  else
    wait "$pid" || fail "the uncut $kind cycle failed; its log ends: $(tail -n 5 "$log")"
    span[$kind]=$(lines "$log")
    had_toy=no
    how="uncut, $(( ($(date +%s%N) - start) / 1000000 )) ms, ${span[$kind]} log lines"
  fi

  # The first figure a restart shows is the stored balance (more, if it
  # finished a sale cut short).
  first=$(sed -n 's/^Coins shown: //p' "$log" | head -n 1)
  [ -z "$first" ] || [ "$first" -ge "$stored" ] || fail "the restart showed $first coins, $stored were stored"
  mapfile -t figures < <(sed -n 's/^Coins shown: //p' "$log")
  last=$shown
  [ ${#figures[@]} -gt 0 ] && last=${figures[-1]}
  prev=$shown
  [ ${#figures[@]} -gt 1 ] && prev=${figures[-2]}

  cp "$dir/check.out" "$dir/check.before"
  "$check" "$data" > "$dir/check.out" || fail "torn files: $(grep '^torn' "$dir/check.out")"
  coins=$(pref Coin)
  bought=$(grep -c "^pref KeyPot.* 1$" "$dir/check.out")
  [ "$bought" -ge "$bought_before" ] || fail "a bought pot is locked again"
  spent=0
  for p in "${pots[@]}"; do
    grep -q "^pref Key${p%%:*} 1$" "$dir/check.out" && ! grep -q "^pref Key${p%%:*} 1$" "$dir/check.before" &&
      spent=$((spent + ${p##*:}))
  done
  [ "$coins" -ge $((last - spent)) ] || fail "$coins coins stored, $last were shown"
  # A shown drop is a purchase, and that pot must be kept.
  for ((i = 1; i < ${#figures[@]}; i++)); do
    if [ "${figures[i]}" -lt "${figures[i - 1]}" ] && [ "$bought" -le "$bought_before" ]; then
      fail "the labels showed $((figures[i - 1] - figures[i])) coins paid, and no pot is bought"
    fi
  done
  if [ "$had_toy" = yes ] && [ ! -f "$data/$toy" ]; then
    grep -q "^Toy sold: $toy" "$log" || [ -f "$data/sale.pending" ] || [ $((last - prev)) -ge 100 ] ||
      fail "$toy was lost"
  fi
  echo "cycle $cycle ($kind, $how): $coins coins, $bought pots bought, toy $([ -f "$data/$toy" ] && echo kept || echo none)"
  shown=$coins
done

# A clean launch finds it all, and clears what the killed writes left.
printf '%s\n' "wait-scene MainMenu 20" "expect-pref Coin $coins..2147483647" quit > "$dir/again.script"
"$toybrew" --headless ${TB_E2E_ARGS:-} --ads no-fill --data-dir "$data" --log "$logs/last.log" \
  --script "$dir/again.script" > /dev/null 2>&1 || fail "the last launch failed: $(tail -n 5 "$logs/last.log")"
"$check" "$data" > "$dir/check.out" || fail "torn files after the last launch"
[ "$(grep -c "^pref KeyPot.* 1$" "$dir/check.out")" -ge "$bought" ] || fail "the last launch lost a pot"
left=$(find "$data" -name '*.tmp' | wc -l)
[ "$left" -eq 0 ] || fail "$left temporary files left after a clean launch"
echo "$cycles cycles, $kills kills: nothing lost, nothing torn"
