#!/usr/bin/env bash
# full-loop.sh TOYBREW DATA_DIR CATEGORY ADS: plays full-loop-CATEGORY.script
# (a toy made, played, found in the gallery and sold) over a fresh data folder
# with the ad network in mode ADS, then launches again over the same folder
# and checks that the coins and the toys of the first run are there.
#
# The script is written for a network that fills every ad. With none to show
# (no-fill, error) it is played without its ad closes, and the sale ends at
# the no-video pop-up: the toy stays, no coin is paid, and the child can go
# on making the next toy.
set -u
toybrew=$1 data=$2 category=$3 ads=$4
here=$(cd "$(dirname "$0")" && pwd)
script=$here/full-loop-$category.script
seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$script")
toy=$(awk '$1 == "expect-file" { print $2; exit }' "$script")
played=$(awk '$1 == "expect-pref" && $2 == "Coin" { print $3; exit }' "$script")
sold=$(awk '$1 == "expect-pref" && $2 == "Coin" { v = $3 } END { print v }' "$script")
[ -n "$seed" ] && [ -n "$toy" ] && [ -n "$played" ] || { echo "$script names no seed, toy or coins" >&2; exit 2; }
rm -rf "$data" && mkdir -p "$data" || exit 1

loop=$data/loop.script
case "$ads" in
  fill) cp "$script" "$loop" ;;
  no-fill | error)
    awk -v toy="$toy" -v coins="$played" '
      $1 == "wait-object" && $2 == "TestAdClose" { skip = 1; next }
      skip && $1 == "tap" && $2 == "TestAdClose" { skip = 0; next }
      $1 == "tap" && $2 == "SellVideoBtn" {
        print
        print "wait-object NoVideoPanel 2"
        print "tap NoVideoOk"
        print "wait 0.7"
        print "expect-file " toy
        print "expect-pref Coin " coins
        print "tap SellPanelClose"
        print "wait 0.7"
        print "tap ToyPanelClose"
        print "wait 0.7"
        print "tap PlayBtn"
        print "wait-scene Brewlorn 5"
        print "quit"
        exit
      }
      { print }' "$script" > "$loop" ;;
  *) echo "unknown ad mode $ads" >&2; exit 2 ;;
esac

"$toybrew" --headless ${TB_E2E_ARGS:-} --consent --seed "$seed" --ads "$ads" --data-dir "$data" \
  --log "$data/first.log" --script "$loop" > /dev/null 2>&1 ||
  { echo "the loop failed; its log ends:" >&2; tail -n 30 "$data/first.log" >&2; exit 1; }
sales=$(grep -c "^Toy sold:" "$data/first.log")
if [ "$ads" = fill ]; then
  [ "$sales" -eq 1 ] || { echo "$sales sales logged, not one" >&2; exit 1; }
  coins=$sold toy_check="expect-no-file $toy"
else
  [ "$sales" -eq 0 ] || { echo "a sale without a video" >&2; exit 1; }
  grep -q "full screen content opened" "$data/first.log" && { echo "an ad showed on a network with none" >&2; exit 1; }
  coins=$played toy_check="expect-file $toy"
fi

# The second launch: what the first run earned and kept is still there.
cat > "$data/again.script" <<SCRIPT
wait-scene MainMenu 20
expect-pref Coin $coins
$toy_check
quit
SCRIPT
"$toybrew" --headless ${TB_E2E_ARGS:-} --ads no-fill --data-dir "$data" --log "$data/second.log" \
  --script "$data/again.script" > /dev/null 2>&1 ||
  { echo "the second launch lost the first run's coins or toy; its log ends:" >&2; tail -n 20 "$data/second.log" >&2; exit 1; }
