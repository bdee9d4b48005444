#!/usr/bin/env bash
# play-jelly.sh TOYBREW DATA_DIR SCRIPT: plays play-jelly.script on the play
# scene with Jelly.png in the data folder, then reads its mesh dumps: while
# the finger carries the jelly its top lags behind by 0.01 or more; 5 s after
# the release it stands where it started and draws its rest mesh again, to
# 1e-4. The rest dump, taken before any touch, is the asset as drawn.
set -u
toybrew=$1 data=$2 script=$3
here=$(cd "$(dirname "$0")" && pwd)
"$here/play-visit.sh" "$toybrew" "$data" "$script" Jelly 1 || exit 1
dumps="$data/screenshots"
for f in rest drag settled; do
  [ -s "$dumps/$f.txt" ] || { echo "no mesh dump $dumps/$f.txt" >&2; exit 1; }
done
# Prints the pose distance and, over the vertices at or above `top` in the
# rest mesh, the largest distance of B's vertex from A's.
compare() {
  awk -v top="$3" '
    FNR == 1 { file++ }
    file == 1 && FNR == 1 { for (i = 2; i <= 4; i++) pa[i] = $i; next }
    file == 2 && FNR == 1 { for (i = 2; i <= 4; i++) pd += ($i - pa[i]) ^ 2; next }
    file == 1 { x[FNR] = $1; y[FNR] = $2; z[FNR] = $3; n = FNR; next }
    file == 2 {
      m = FNR
      if (y[FNR] < top) next
      d = sqrt(($1 - x[FNR]) ^ 2 + ($2 - y[FNR]) ^ 2 + ($3 - z[FNR]) ^ 2)
      if (d > most) most = d
    }
    END { if (m != n) { print "count", n, m; exit 1 } printf "%.9g %.9g\n", sqrt(pd), most + 0 }
  ' "$1" "$2"
}
read -r moved lag < <(compare "$dumps/rest.txt" "$dumps/drag.txt" 0.6) || { echo "the dumps differ in length" >&2; exit 1; }
read -r away off < <(compare "$dumps/rest.txt" "$dumps/settled.txt" -1) || { echo "the dumps differ in length" >&2; exit 1; }
echo "carried $moved, top lag $lag; after 5 s: $away from the start, $off from the rest mesh"
awk -v m="$moved" -v l="$lag" -v a="$away" -v o="$off" 'BEGIN {
  if (m < 0.2) { print "the finger did not carry the jelly" > "/dev/stderr"; exit 1 }
  if (l < 0.01) { print "the top did not lag behind the move" > "/dev/stderr"; exit 1 }
  if (a > 1e-5) { print "the jelly is not back where it started" > "/dev/stderr"; exit 1 }
  if (o > 1e-4) { print "the jelly did not settle on its rest mesh" > "/dev/stderr"; exit 1 }
}'
