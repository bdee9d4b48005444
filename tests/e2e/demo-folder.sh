#!/usr/bin/env bash
# demo-folder.sh TOYBREW HOME_DIR: the demo, with no --data-dir, plays the
# whole loop through in a data folder of its own beside the player's (under
# XDG_DATA_HOME=HOME_DIR), announces each step and exits 0. The player's
# folder, with a cube of their own, is left as it was. The demo's screenshots
# go to screenshots/, never beside the toy snapshots, and an earlier demo's
# pictures left at the top are moved there at launch while the toys stay
# where they are.
set -u
toybrew=$1 home=$2
player=$home/toybrew data=$home/toybrew-demo
rm -rf "$home"
mkdir -p "$player" "$data"
printf 'my own cube' > "$player/Cube.png"
printf 'old splash' > "$data/demo-1-splash.png"
printf 'old menu' > "$data/demo-3-main-menu.png"
printf 'a toy' > "$data/Duck.png"
out=$(XDG_DATA_HOME=$home "$toybrew" --demo ${TB_E2E_ARGS:-}) || { echo "the demo failed" >&2; exit 1; }
failed=0
[ "$(ls -A "$player")" = "Cube.png" ] && [ "$(cat "$player/Cube.png")" = "my own cube" ] ||
  { echo "the demo touched the player's data folder: $(ls -A "$player")" >&2; failed=1; }
# The first screen, one from the cauldron, the sale at the very end.
for f in demo-01-age-gate.png demo-11-stirring.png demo-21-sold.png demo-1-splash.png demo-3-main-menu.png; do
  [ -s "$data/screenshots/$f" ] || { echo "no screenshots/$f" >&2; failed=1; }
done
# Only toys lie at the top: the planted one and, the demo's toy being sold,
# nothing else.
tops=$(cd "$data" && ls -- *.png)
[ -s "$data/screenshots/demo-soundtrack.wav" ] || { echo "the demo left no soundtrack in screenshots/" >&2; failed=1; }
[ "$tops" = "Duck.png" ] || { echo "not the planted toy alone at the top of the demo's folder: $tops" >&2; failed=1; }
grep -q "^Demo 12/12: " <<<"$out" || { echo "the demo did not announce its last step: $out" >&2; failed=1; }
grep -qF "the screenshots are in $data/screenshots" <<<"$out" || { echo "the demo did not say where: $out" >&2; failed=1; }
exit $failed
