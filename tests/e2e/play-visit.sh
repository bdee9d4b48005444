#!/usr/bin/env bash
# play-visit.sh TOYBREW DATA_DIR SCRIPT TOY VISITS: puts one snapshot, TOY.png,
# in a fresh data folder, plays the script, and checks that the play scene
# started VISITS times. The ad network fills nothing: these runs are about the
# toys, and an interstitial on the way home would take the next taps.
set -u
toybrew=$1 data=$2 script=$3 toy=$4 visits=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$data" && mkdir -p "$data" || exit 1
cp "$here/../../docs/showcase.png" "$data/$toy.png" || exit 1
"$toybrew" --headless ${TB_E2E_ARGS:-} --ads no-fill --data-dir "$data" --script "$script" || { echo "the play script failed" >&2; exit 1; }
events="$data/analytics-events.jsonl"
started=$(grep -c '"name":"ToyPlaySceneStarted"' "$events")
[ "$started" -eq "$visits" ] || { echo "ToyPlaySceneStarted sent $started times, not $visits, in $events" >&2; exit 1; }
