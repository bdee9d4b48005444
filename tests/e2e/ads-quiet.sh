#!/usr/bin/env bash
# ads-quiet.sh TOYBREW DATA_DIR SCRIPT MODE: plants one toy snapshot (a
# picture the game draws) and plays SCRIPT with the ad network in --ads MODE.
set -u
toybrew=$1 data=$2 script=$3 mode=$4
rm -rf "$data"
mkdir -p "$data"
"$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data/plant" --scene Showcase --quit-after 0.6 \
  --screenshot-at 0.5 "$data/Duck.png" >/dev/null || { echo "could not draw the toy" >&2; exit 1; }
rm -rf "$data/plant"
exec "$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$data" --ads "$mode" --script "$script"
