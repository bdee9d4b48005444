#!/usr/bin/env bash
# menu-relaunch.sh TOYBREW DATA_DIR FIRST_SCRIPT SECOND_SCRIPT: plays two runs
# of the game over the same data folder, so the second run sees what the
# first one stored, and checks that each run's menu reported itself.
set -u
toybrew=$1 data=$2 first=$3 second=$4
rm -rf "$data"
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$first" || { echo "the first run failed" >&2; exit 1; }
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$second" || { echo "the second run failed" >&2; exit 1; }
events="$data/analytics-events.jsonl"
menus=$(grep -c '"name":"MainMenuStarted"' "$events")
if [ "$menus" -ne 2 ]; then
  echo "expected one MainMenuStarted per run in $events, found $menus" >&2
  exit 1
fi
