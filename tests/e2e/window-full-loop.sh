#!/usr/bin/env bash
# window-full-loop.sh TOYBREW PNG_DIFF DATA_DIR SCRIPT [ARGS...]: plays the
# whole loop of SCRIPT in a real window and headless (window-xvfb.sh, which
# compares their screenshots), then checks in each run what the script's coin
# ranges leave open: the toy was sold once and paid exactly its price, nothing
# was paid after, and a second launch over the same folder finds those coins
# stored and the toy's snapshot gone.
set -u
toybrew=$1 data=$3 script=$4
here=$(cd "$(dirname "$0")" && pwd)
toy=$(awk '$1 == "expect-file" { print $2; exit }' "$script")
[ -n "$toy" ] || { echo "$script names no toy file" >&2; exit 2; }
"$here/window-xvfb.sh" "$@"
code=$?
if [ $code -ne 0 ] && [ $code -ne 77 ]; then
  # The seed makes the script's toy in the window too only while the pick
  # hangs on nothing the frames change.
  made() { sed -n "s#^$data/$1/\([^/]*\.png\)\$#\1#p" "$data/$1/run.log" 2> /dev/null | head -n 1; }
  window=$(made window) headless=$(made headless)
  if [ -n "$headless" ] && [ "$headless" != "$toy" ]; then
    echo "the script's seed makes $headless headless, not $toy" >&2
  elif [ -n "$window" ] && [ "$window" != "$toy" ]; then
    echo "the window run made $window, not $toy: the toy's pick hangs on the frame rate" >&2
  fi
  exit $code
fi

for mode in window headless; do
  dir=$data/$mode
  sales=$(grep -c "^Toy sold:" "$dir/run.log")
  [ "$sales" -eq 1 ] || { echo "the $mode run logged $sales sales, not one" >&2; exit 1; }
  # The labels log each new balance: the one before the sale, the one it
  # paid, and none after it.
  read -r price before after last < <(awk -v toy="$toy" '
    /^Coins shown: / { prev = shown; shown = $3 }
    $0 ~ "^Toy sold: " toy " for [0-9]+ coins$" { price = $(NF - 1); before = prev; after = shown }
    END { print price + 0, before + 0, after + 0, shown + 0 }' "$dir/run.log")
  [ "$price" -gt 0 ] || { echo "the $mode run sold no $toy" >&2; exit 1; }
  [ "$after" -eq $((before + price)) ] && [ "$last" -eq "$after" ] ||
    { echo "the $mode run paid $before -> $after (then $last) for a $price-coin sale" >&2; exit 1; }
  cat > "$dir/again.script" <<SCRIPT
wait-scene MainMenu 20
expect-pref Coin $after
expect-no-file $toy
quit
SCRIPT
  "$toybrew" --headless ${TB_E2E_ARGS:-} --ads no-fill --data-dir "$dir" --log "$dir/again.log" \
    --script "$dir/again.script" > /dev/null 2>&1 ||
    { echo "a second launch over the $mode run's folder lost its coins or kept the toy:" >&2
      tail -n 20 "$dir/again.log" >&2; exit 1; }
  echo "$mode run: $toy sold for $price coins, $before -> $after"
done
