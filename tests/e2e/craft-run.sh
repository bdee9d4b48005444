#!/usr/bin/env bash
# craft-run.sh TOYBREW DATA_DIR CATEGORY SCRIPT: a whole crafting run over a
# fresh data folder holding a snapshot of every toy of CATEGORY but its last,
# so the chooser can only pick that one. Checks that the run wrote the toy's
# snapshot at the screen's size and logged its path.
set -u
toybrew=$1 data=$2 category=$3 script=$4
case "$category" in
  plastic) made="Spinner Doggy Boat Plane Cube Robot" toy=WaterGun ;;
  rubber) made="PopRound PopHeart LightStar LightBall" toy=Penguin ;;
  squishy) made="SquishyBun SquishyCat SquishyPeach" toy=Jelly ;;
  *) echo "unknown category $category" >&2; exit 2 ;;
esac
rm -rf "$data"
mkdir -p "$data"
# A 1 x 1 transparent PNG stands in for each toy already made.
png='iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=='
for made_toy in $made; do echo "$png" | base64 -d > "$data/$made_toy.png"; done
width=540 height=1170
args=(${TB_E2E_ARGS:-})
for ((k = 0; k < ${#args[@]}; ++k)); do
  case "${args[k]}" in
    --width) width=${args[k + 1]} ;;
    --height) height=${args[k + 1]} ;;
  esac
done
log="$data/run.log"
"$toybrew" --headless "${args[@]}" --ads no-fill --data-dir "$data" --log "$log" --script "$script" ||
  { echo "the run failed; its log:" >&2; tail -n 40 "$log" >&2; exit 1; }
file="$data/$toy.png"
[ -f "$file" ] || { echo "no $file" >&2; exit 1; }
# The PNG signature, then IHDR's width and height, big-endian, at bytes 16 to 23.
signature=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || { echo "$file is not a PNG" >&2; exit 1; }
size=($(od -An -tu1 -j16 -N8 "$file"))
w=$(( (size[0] << 24) | (size[1] << 16) | (size[2] << 8) | size[3] ))
h=$(( (size[4] << 24) | (size[5] << 16) | (size[6] << 8) | size[7] ))
[ "$w" = "$width" ] && [ "$h" = "$height" ] || { echo "$file is $w x $h, the screen $width x $height" >&2; exit 1; }
grep -qF "$file" "$log" || { echo "the log does not name $file" >&2; exit 1; }
