#!/usr/bin/env bash
# launch-flow.sh TOYBREW DATA_DIR SCRIPT: plays the launch script and checks
# what the analytics layer sent on the way.
set -u
toybrew=$1 data=$2 script=$3
rm -rf "$data"
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$script" || { echo "the launch script failed" >&2; exit 1; }
events="$data/analytics-events.jsonl"
grep -q '"name":"login"' "$events" || { echo "no login event in $events" >&2; exit 1; }
grep -q '"name":"MainMenuStarted"' "$events" || { echo "the main menu sent no MainMenuStarted in $events" >&2; exit 1; }
