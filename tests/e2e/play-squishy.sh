#!/usr/bin/env bash
# play-squishy.sh TOYBREW DATA_DIR SCRIPT: plays play-squishy.script with
# SquishyBun.png in the data folder and reads its mesh dumps and log:
# - a finger held still for 1 s dents the toy (a vertex 0.1 or more from rest);
# - 10 s after the release every vertex is back within 1e-3, the pose as it was;
# - four moving fingers make four dents, one round each finger (each quarter
#   of the toy's front has a vertex 0.1 or more from rest);
# - the fifth finger is refused with the squeeze component's three warnings;
# - the stick held in the toy dents it (the script checks that "Coin" grew);
#   hold lets the script go on only as long again after its release, so the
#   dent has been springing back for 2 s by the dump: 0.02 deep or more.
set -u
toybrew=$1 data=$2 script=$3
here=$(cd "$(dirname "$0")" && pwd)
log="$data/game.log"
TB_E2E_ARGS="${TB_E2E_ARGS:-} --log $log" "$here/play-visit.sh" "$toybrew" "$data" "$script" SquishyBun 1 || exit 1
dumps="$data/screenshots"
for f in rest held settled four stick; do
  [ -s "$dumps/$f.txt" ] || { echo "no mesh dump $dumps/$f.txt" >&2; exit 1; }
done
# Prints the pose distance, the largest distance of B's vertices from A's,
# and for each quarter of the front (x < 0 or not, y above the middle or
# not; z < 0) the largest distance there, in the order (-x +y) (+x +y)
# (-x -y) (+x -y).
compare() {
  awk '
    FNR == 1 { file++ }
    file == 1 && FNR == 1 { for (i = 2; i <= 7; i++) pa[i] = $i; next }
    file == 2 && FNR == 1 { for (i = 2; i <= 7; i++) pd += ($i - pa[i]) ^ 2; next }
    file == 1 { x[FNR] = $1; y[FNR] = $2; z[FNR] = $3; n = FNR; next }
    file == 2 {
      m = FNR
      d = sqrt(($1 - x[FNR]) ^ 2 + ($2 - y[FNR]) ^ 2 + ($3 - z[FNR]) ^ 2)
      if (d > most) most = d
      if (z[FNR] < 0) {
        q = (x[FNR] < 0 ? 0 : 1) + (y[FNR] > 0 ? 0 : 2)
        if (d > quarter[q]) quarter[q] = d
      }
    }
    END {
      if (m != n) { print "count", n, m; exit 1 }
      printf "%.9g %.9g %.9g %.9g %.9g %.9g\n", sqrt(pd), most + 0, quarter[0] + 0, quarter[1] + 0, quarter[2] + 0, quarter[3] + 0
    }
  ' "$1" "$2"
}
read -r _ held _ < <(compare "$dumps/rest.txt" "$dumps/held.txt") || { echo "the dumps differ in length" >&2; exit 1; }
read -r away off _ < <(compare "$dumps/rest.txt" "$dumps/settled.txt") || { echo "the dumps differ in length" >&2; exit 1; }
read -r _ _ q0 q1 q2 q3 < <(compare "$dumps/rest.txt" "$dumps/four.txt") || { echo "the dumps differ in length" >&2; exit 1; }
read -r _ stick _ < <(compare "$dumps/rest.txt" "$dumps/stick.txt") || { echo "the dumps differ in length" >&2; exit 1; }
echo "held: $held deep; 10 s later: pose $away, mesh $off from rest; four fingers: $q0 $q1 $q2 $q3; stick: $stick"
awk -v h="$held" -v a="$away" -v o="$off" -v q0="$q0" -v q1="$q1" -v q2="$q2" -v q3="$q3" -v s="$stick" 'BEGIN {
  if (h < 0.1) { print "the held finger left no dent" > "/dev/stderr"; exit 1 }
  if (a > 1e-6) { print "the toy turned under a still finger" > "/dev/stderr"; exit 1 }
  if (o > 1e-3) { print "the toy did not come back to rest" > "/dev/stderr"; exit 1 }
  if (q0 < 0.1 || q1 < 0.1 || q2 < 0.1 || q3 < 0.1) { print "four fingers did not make four dents" > "/dev/stderr"; exit 1 }
  if (s < 0.02) { print "the stick left no dent" > "/dev/stderr"; exit 1 }
}' || exit 1
for warning in "Can't add touch with id more than 4" "Can't update tocuh with id more than 4" \
               "Can't stop touch with id more than 4"; do
  grep -qF "$warning" "$log" || { echo "no warning \"$warning\" in $log" >&2; exit 1; }
done
