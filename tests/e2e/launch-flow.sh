#!/usr/bin/env bash
# launch-flow.sh TOYBREW DATA_DIR SCRIPT: plays the launch script and checks
# what the analytics layer sent on the way.
set -u
toybrew=$1 data=$2 script=$3
rm -rf "$data"
"$toybrew" --headless --data-dir "$data" --script "$script" || { echo "the launch script failed" >&2; exit 1; }
events="$data/analytics-events.jsonl"
grep -q '"name":"login"' "$events" || { echo "no login event in $events" >&2; exit 1; }
if grep -q 'MainMenuStarted' "$events"; then
  echo "MainMenuStarted was sent before the menu exists" >&2
  exit 1
fi
