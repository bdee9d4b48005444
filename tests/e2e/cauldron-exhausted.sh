#!/usr/bin/env bash
# cauldron-exhausted.sh TOYBREW DATA_DIR SCRIPT: runs the game over a fresh
# data folder that already holds a snapshot of every plastic toy, and checks
# that the cauldron reported its start.
set -u
toybrew=$1 data=$2 script=$3
rm -rf "$data"
mkdir -p "$data"
# A 1 x 1 transparent PNG stands in for each snapshot.
png='iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=='
for toy in Spinner Doggy Boat Plane Cube Robot WaterGun; do
  echo "$png" | base64 -d > "$data/$toy.png"
done
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --script "$script" || { echo "the run failed" >&2; exit 1; }
events="$data/analytics-events.jsonl"
if ! grep -q '"name":"ToyPlaySceneStarted"' "$events"; then
  echo "no ToyPlaySceneStarted in $events" >&2
  exit 1
fi
