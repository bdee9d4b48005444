#!/usr/bin/env bash
# demo-folder.sh TOYBREW DATA_DIR: the demo plays through and exits 0; its
# screenshots go to screenshots/,
# never beside the toy snapshots, and an earlier demo's pictures left at the
# top are moved there at launch while the toys stay where they are.
set -u
toybrew=$1 data=$2
rm -rf "$data"
mkdir -p "$data"
printf 'old splash' > "$data/demo-1-splash.png"
printf 'old menu' > "$data/demo-3-main-menu.png"
printf 'a toy' > "$data/Duck.png"
out=$("$toybrew" --demo ${TB_E2E_ARGS:-} --data-dir "$data") || { echo "the demo failed" >&2; exit 1; }
failed=0
for f in demo-1-splash.png demo-2-loading.png demo-3-main-menu.png; do
  [ -s "$data/screenshots/$f" ] || { echo "no screenshots/$f" >&2; failed=1; }
done
# Only toys lie at the top: the planted one and the toy the demo made.
tops=$(cd "$data" && ls -- *.png)
grep -qx "Duck.png" <<<"$tops" || { echo "the planted toy left the top of the data folder" >&2; failed=1; }
if grep -q "^demo-" <<<"$tops"; then echo "screenshots at the top of the data folder: $tops" >&2; failed=1; fi
[ "$(wc -l <<<"$tops")" -eq 2 ] || { echo "not the planted toy and the demo's toy at the top: $tops" >&2; failed=1; }
[ -s "$data/screenshots/demo-soundtrack.wav" ] || { echo "the demo left no soundtrack in screenshots/" >&2; failed=1; }
grep -qF "the screenshots are in $data/screenshots" <<<"$out" || { echo "the demo did not say where: $out" >&2; failed=1; }
exit $failed
