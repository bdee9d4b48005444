#!/usr/bin/env bash
# demo-folder.sh TOYBREW DATA_DIR: the demo plays the whole loop through,
# announces each step and exits 0; its screenshots go to screenshots/,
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
# The first screen, one from the cauldron, the sale at the very end.
for f in demo-01-age-gate.png demo-11-stirring.png demo-21-sold.png; do
  [ -s "$data/screenshots/$f" ] || { echo "no screenshots/$f" >&2; failed=1; }
done
# Only toys lie at the top: the planted one and, the demo's toy being sold,
# nothing else.
tops=$(cd "$data" && ls -- *.png)
grep -qx "Duck.png" <<<"$tops" || { echo "the planted toy left the top of the data folder" >&2; failed=1; }
if grep -q "^demo-" <<<"$tops"; then echo "screenshots at the top of the data folder: $tops" >&2; failed=1; fi
[ "$(wc -l <<<"$tops")" -eq 1 ] || { echo "not the planted toy alone at the top: $tops" >&2; failed=1; }
grep -q "^Demo 12/12: " <<<"$out" || { echo "the demo did not announce its last step: $out" >&2; failed=1; }
grep -qF "the screenshots are in $data/screenshots" <<<"$out" || { echo "the demo did not say where: $out" >&2; failed=1; }
exit $failed
