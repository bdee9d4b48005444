#!/usr/bin/env bash
# script-end.sh TOYBREW WORK_DIR SCRIPT: a headless game ends with its script,
# and with an empty script at once. Each run has a screenshot due after LATE
# seconds of game time and --quit-after as a backstop; it must exit 0 before
# the screenshot is taken, that is at the end of the script.
set -u
toybrew=$1 work=$2 script=$3
late=9  # past the end of SCRIPT, which takes about 6.5 s of game time (the splash lasts 6 s)
rm -rf "$work"
mkdir -p "$work"
: > "$work/empty.script"
failed=0
for s in "$script" "$work/empty.script"; do
  data=$work/data-$(basename "$s" .script)
  "$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$s" \
    --screenshot-at "$late" late.png --quit-after $((late + 1))
  code=$?
  if [ "$code" -ne 0 ]; then
    echo "$(basename "$s"): expected exit code 0, got $code" >&2
    failed=1
  elif [ -e "$data/screenshots/late.png" ] || [ -e "$data/late.png" ]; then
    echo "$(basename "$s"): the game ran on after its script ended" >&2
    failed=1
  fi
done
exit $failed
