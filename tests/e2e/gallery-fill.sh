#!/usr/bin/env bash
# gallery-fill.sh TOYBREW DATA_DIR SCRIPT: plants two toy snapshots (pictures
# the game itself draws) and a damaged one, plays SCRIPT, then relaunches to
# check that the coins went up by exactly the logged price and that the pot
# unlocked by a video stays unlocked.
set -u
toybrew=$1 data=$2 script=$3
rm -rf "$data"
mkdir -p "$data"
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data/plant" --scene Showcase --quit-after 0.6 \
  --screenshot-at 0.5 "$data/Duck.png" --screenshot-at 0.55 "$data/Ball.png" >/dev/null ||
  { echo "could not draw the toys" >&2; exit 1; }
rm -rf "$data/plant"
printf 'not a picture' > "$data/Broken.png"
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --log "$data/first.log" --script "$script" ||
  { echo "the first run failed" >&2; exit 1; }
grep -q 'Broken.png is not a readable picture' "$data/first.log" || { echo "the damaged file was not reported" >&2; exit 1; }
[ -e "$data/Broken.png" ] || { echo "the damaged file was touched" >&2; exit 1; }
sold=$(grep -o 'Toy sold: Duck.png for [0-9]* coins' "$data/first.log")
[ "$(grep -c 'Toy sold:' "$data/first.log")" -eq 1 ] || { echo "expected exactly one sale" >&2; exit 1; }
price=${sold#Toy sold: Duck.png for }
price=${price% coins}
[ "$price" -ge 300 ] && [ "$price" -lt 500 ] || { echo "price $price outside 300..499" >&2; exit 1; }
cat > "$data/second.script" <<SCRIPT
wait-object TestAdClose 5
tap TestAdClose
wait-scene MainMenu 15
expect-pref Coin $price
expect-pref VideoLockPotGalaxy 1
wait 0.5
tap ShopBtn
wait 0.7
tap PotGalaxy
wait 0.3
expect-pref potindex 5
quit
SCRIPT
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$data/second.script" ||
  { echo "the second run failed" >&2; exit 1; }
