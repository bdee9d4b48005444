#!/usr/bin/env bash
# softlab-press.sh TOYBREW DATA_DIR: holds a press on the lab's classic toy and
# checks its mesh dumps. The camera looks along +z and the toy is not turned,
# so the view's direction is +z in the mesh's own space too.
#   pressed: some vertex within 0.1 of the press (across the view) moved at
#            least 0.02 along the view; none moved more than pressureDeep / 2
#            (0.2) + 1e-4;
#   after 10 s: every vertex within 1e-3 of rest.
set -u
toybrew=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$data" && mkdir -p "$data" || exit 1
"$toybrew" --headless --width 180 --height 390 --data-dir "$data" --seed 3 --fixed-dt 0.0166667 \
  --scene SoftLab --script "$here/softlab-press.script" || { echo "the lab script failed" >&2; exit 1; }
shots="$data/screenshots"
for f in rest pressed after; do [ -s "$shots/$f.txt" ] || { echo "no $f.txt in $shots" >&2; exit 1; }; done
# Rows after the pose line: x y z per vertex, in the same order in every dump.
paste -d' ' <(tail -n +2 "$shots/rest.txt") <(tail -n +2 "$shots/pressed.txt") <(tail -n +2 "$shots/after.txt") | awk '
  function abs(v) { return v < 0 ? -v : v }
  {
    n++
    dx = $4 - $1; dy = $5 - $2; dz = $6 - $3
    moved = sqrt(dx * dx + dy * dy + dz * dz)
    if (moved > worst) worst = moved
    if ($1 * $1 + $2 * $2 < 0.01 && $3 < 0 && dz > deepest) deepest = dz
    ax = $7 - $1; ay = $8 - $2; az = $9 - $3
    back = sqrt(ax * ax + ay * ay + az * az)
    if (back > left) left = back
  }
  END {
    printf "%d vertices; deepest near the press %.6f, largest move %.6f, largest left after 10 s %.6f\n", n, deepest, worst, left
    if (n == 0) { print "no vertices" > "/dev/stderr"; exit 1 }
    if (deepest < 0.02) { print "the press did not dent the toy along the view" > "/dev/stderr"; exit 1 }
    if (worst > 0.2 + 1e-4) { print "a vertex moved deeper than pressureDeep / 2" > "/dev/stderr"; exit 1 }
    if (left > 1e-3) { print "the toy did not return to rest" > "/dev/stderr"; exit 1 }
  }'
