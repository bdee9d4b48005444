#!/usr/bin/env bash
# draw-when-asked.sh TOYBREW PNG_DIFF DATA_DIR SCRIPT: plays SCRIPT (the main
# menu, a popped bubble in the play scene, the cauldron) twice over fresh data
# folders, drawing every frame and with --draw-when-asked, and compares every
# screenshot: a frame drawn only for its screenshot shows what the frame of that
# moment shows. The play scene and the cauldron come out the same to the bit;
# in the menu the title's sway is a frame apart (some 1.4 % of its pixels), so
# every channel within 2 on 98 % of the pixels: a stale, empty or half-drawn
# frame is far outside that.
set -u
toybrew=$1 diff=$2 data=$3 script=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$data" && mkdir -p "$data" || exit 1
for mode in every asked; do
  dir="$data/$mode"
  mkdir -p "$dir" && cp "$here/../../docs/showcase.png" "$dir/PopRound.png" || exit 1
  flag=()
  [ "$mode" = asked ] && flag=(--draw-when-asked)
  "$toybrew" --headless "${flag[@]}" ${TB_E2E_ARGS:-} --ads no-fill --seed 3 --data-dir "$dir" --log "$dir/run.log" \
    --script "$script" > /dev/null || { echo "the $mode run failed; its log:" >&2; tail -n 30 "$dir/run.log" >&2; exit 1; }
done
status=0 shots=0
for shot in "$data/every/screenshots/"*.png; do
  [ -e "$shot" ] || continue
  shots=$((shots + 1))
  "$diff" "$shot" "$data/asked/screenshots/$(basename "$shot")" 2 0.98 || status=1
done
[ $shots -eq 3 ] || { echo "the script took $shots screenshots, not 3" >&2; exit 1; }
exit $status
