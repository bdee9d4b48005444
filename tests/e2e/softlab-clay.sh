#!/usr/bin/env bash
# softlab-clay.sh TOYBREW PNG_REGION_DIFF DATA_DIR: drags the lab's clay toy
# 100 pixels right on a 360 x 780 screen (its centre is at 108, 234) and checks
# that the clay's part of the picture changed while pulled and stays changed
# after the release, while an empty corner stays as it was.
set -u
toybrew=$1 diff=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$data" && mkdir -p "$data" || exit 1
"$toybrew" --headless --width 360 --height 780 --data-dir "$data" --seed 3 --fixed-dt 0.0166667 \
  --scene SoftLab --script "$here/softlab-clay.script" || { echo "the clay script failed" >&2; exit 1; }
shots="$data/screenshots"
"$diff" "$shots/clay-start.png" "$shots/clay-during.png" 0.3 0.3 0.1 || { echo "the clay did not move while pulled" >&2; exit 1; }
"$diff" "$shots/clay-start.png" "$shots/clay-after.png" 0.3 0.3 0.1 || { echo "the clay lost its shape on release" >&2; exit 1; }
if "$diff" "$shots/clay-start.png" "$shots/clay-after.png" 0.05 0.5 0.04; then
  echo "the empty margin changed: the pictures are not of one scene" >&2; exit 1
fi
exit 0
