#!/usr/bin/env bash
# round-trips.sh [--rounds N] [--width W --height H] [--fixed-dt S] [--max-growth-pct P] [--toybrew PATH]
#
# Resident memory over many round trips in one run: menu -> cauldron -> menu ->
# play scene (a toy snapshot put in the data folder) -> menu, N times (default
# 100), headless. Reads VmRSS from /proc while it plays, prints the figure after
# each of the first ten round trips and each tenth of the run, and compares the figure after the first round trip
# with the one after the last. Exits 1 when the last is more than P % (default
# 5) above the first, or when toybrew failed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toybrew="$root/build/bin/toybrew"
rounds=100 width=360 height=780 dt=0.05 max_growth=5
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=${2:?}; shift 2 ;;
    --width) width=${2:?}; shift 2 ;;
    --height) height=${2:?}; shift 2 ;;
    --fixed-dt) dt=${2:?}; shift 2 ;;
    --max-growth-pct) max_growth=${2:?}; shift 2 ;;
    --toybrew) toybrew=${2:?}; shift 2 ;;
    *) sed -n '2p' "$0" | sed 's/^# //' >&2; exit 2 ;;
  esac
done
[ -x "$toybrew" ] || { echo "round-trips: no toybrew at $toybrew (pass --toybrew)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cp "$root/docs/showcase.png" "$work/data/Doggy.png" || exit 1
{
  echo "wait-scene MainMenu 20"
  echo "wait 0.5"
  for ((i = 0; i < rounds; i++)); do
    printf '%s\n' "tap PlayBtn" "wait-scene Brewlorn 15" "wait-object HomeBtn 10" "tap HomeBtn" "wait-scene MainMenu 15" "wait 0.5" \
      "play-toy Doggy.png" "wait-scene toys 10" "wait 0.5" "tap Doggy" "wait-object HomeBtn 10" "tap HomeBtn" \
      "wait-scene MainMenu 15" "wait 0.5"
  done
  # Time for the last figure to be read.
  echo "wait 2"
  echo "quit"
} > "$work/trips.script"

"$toybrew" --headless --width "$width" --height "$height" --fixed-dt "$dt" --ads no-fill --data-dir "$work/data" \
  --log "$work/game.log" --script "$work/trips.script" > /dev/null 2>&1 &
pid=$!
# Two menu starts a round trip, after the first one.
menus() {
  local n
  n=$(grep -c "MainMenuStarted" "$work/game.log" 2> /dev/null)
  echo "${n:-0}"
}
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status" 2> /dev/null; }
first="" last="" shown=0 started=$EPOCHREALTIME
while kill -0 "$pid" 2> /dev/null; do
  sleep 0.2
  m=$(menus) r=$(rss)
  [ -n "$r" ] || break
  done_rounds=$(( (m - 1) / 2 ))
  [ "$done_rounds" -ge 1 ] && [ -z "$first" ] && first=$r
  # The first figure after the last round, before the game winds down.
  [ "$done_rounds" -ge "$rounds" ] && [ -z "$last" ] && last=$r
  if [ "$done_rounds" -gt "$shown" ] && { [ "$done_rounds" -le 10 ] || [ $((done_rounds % (rounds < 10 ? 1 : rounds / 10))) -eq 0 ]; }; then
    shown=$done_rounds
    echo "after $done_rounds round trips: VmRSS $r MB"
  fi
done
wait "$pid"
status=$?
wall=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
[ "$status" -eq 0 ] || { echo "round-trips: toybrew failed ($status); its log ends:" >&2; tail -n 10 "$work/game.log" >&2; exit 1; }
[ -n "$first" ] && [ -n "$last" ] || { echo "round-trips: the figures were not read" >&2; exit 1; }
growth=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
echo "$rounds round trips at ${width}x${height} in ${wall} s: VmRSS $first MB after the first, $last MB after the last ($growth %)"
awk -v g="$growth" -v m="$max_growth" 'BEGIN { exit !(g <= m) }' || { echo "round-trips: memory grew by more than $max_growth %" >&2; exit 1; }
