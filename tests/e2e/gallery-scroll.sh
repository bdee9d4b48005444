#!/usr/bin/env bash
# gallery-scroll.sh TOYBREW DATA_DIR SCRIPT: plants twelve toy snapshots
# (a picture the game draws), checks that the last cannot be tapped before
# the gallery is scrolled, then plays SCRIPT, which scrolls to it and picks it.
set -u
toybrew=$1 data=$2 script=$3
rm -rf "$data"
mkdir -p "$data"
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data/plant" --scene Showcase --quit-after 0.6 \
  --screenshot-at 0.5 "$data/toy.png" >/dev/null || { echo "could not draw the toy" >&2; exit 1; }
rm -rf "$data/plant"
for i in 01 02 03 04 05 06 07 08 09 10 11 12; do cp "$data/toy.png" "$data/Toy$i.png"; done
rm "$data/toy.png"
printf 'wait-object TestAdClose 5\ntap TestAdClose\nwait-scene MainMenu 15\nwait 0.5\ntap GalleryBtn\nwait 0.8\ntap Toy12.png\n' \
  > "$data/unscrolled.script"
if "$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$data/unscrolled.script" 2>"$data/unscrolled.err"; then
  echo "the twelfth toy could be tapped without scrolling" >&2
  exit 1
fi
grep -q "'Toy12.png' is not on screen" "$data/unscrolled.err" || { cat "$data/unscrolled.err" >&2; exit 1; }
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$script" || { echo "the scroll run failed" >&2; exit 1; }
