#!/usr/bin/env bash
# gl-compare.sh TOYBREW PNG_DIFF DATA_DIR SCENES_SCRIPT SHOWCASE_SCRIPT: takes
# the same screenshots headless on desktop GL and on OpenGL ES 3.0 (the
# showcase, the main menu, the play scene, the cauldron) and compares them:
# every channel within 2 on at least 99 % of the pixels. Skips (77) when
# this machine has no ES driver.
set -u
toybrew=$1 diff=$2 data=$3 scenes=$4 showcase=$5
here=$(cd "$(dirname "$0")" && pwd)
args=(${TB_E2E_ARGS:-})
rm -rf "$data" && mkdir -p "$data" || exit 1
"$toybrew" --headless --gles "${args[@]}" --quit-after 0 --data-dir "$data/probe" > "$data/probe.log" 2>&1
probe=$?
if [ "$probe" -eq 3 ]; then
  echo "no OpenGL ES 3.0 context on this machine: skipped"
  cat "$data/probe.log"
  exit 77
fi
[ "$probe" -eq 0 ] || { echo "the ES probe run failed ($probe)" >&2; cat "$data/probe.log" >&2; exit 1; }

for api in gl gles; do
  dir="$data/$api"
  mkdir -p "$dir" && cp "$here/../../docs/showcase.png" "$dir/PopRound.png" || exit 1
  flag=()
  [ "$api" = gles ] && flag=(--gles)
  "$toybrew" --headless "${flag[@]}" "${args[@]}" --ads no-fill --seed 3 --data-dir "$dir" --log "$dir/run.log" \
    --script "$scenes" > /dev/null || { echo "the $api run failed; its log:" >&2; tail -n 30 "$dir/run.log" >&2; exit 1; }
  "$toybrew" --headless "${flag[@]}" "${args[@]}" --seed 3 --data-dir "$dir" --scene Showcase --script "$showcase" \
    > /dev/null || { echo "the $api showcase failed" >&2; exit 1; }
  grep -q "OpenGL ES" "$dir/run.log"
  es=$?
  if [ "$api" = gles ] && [ $es -ne 0 ]; then echo "the --gles run did not draw with OpenGL ES" >&2; exit 1; fi
  if [ "$api" = gl ] && [ $es -eq 0 ]; then echo "the desktop run drew with OpenGL ES" >&2; exit 1; fi
done

status=0
for shot in showcase gl-menu gl-play gl-cauldron; do
  "$diff" "$data/gl/screenshots/$shot.png" "$data/gles/screenshots/$shot.png" 2 0.99 || status=1
done
exit $status
