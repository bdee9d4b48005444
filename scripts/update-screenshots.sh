#!/usr/bin/env bash
# update-screenshots.sh [TOYBREW]: plays the demo over a fresh data folder and
# copies its pictures into docs/ for the README, each under its screen's name
# (screenshots/demo-05-main-menu.png becomes docs/main-menu.png), so the
# README shows what the game draws today. TOYBREW defaults to the Release
# build ./run.sh makes (build/bin/toybrew); build it first.
set -euo pipefail
cd "$(dirname "$0")/.."
toybrew=${1:-build/bin/toybrew}
[ -x "$toybrew" ] || { echo "no game at $toybrew: build it first (./run.sh, or cmake --build build)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$toybrew" --demo --data-dir "$data" > "$data/demo.log" 2>&1 || { cat "$data/demo.log" >&2; echo "the demo failed" >&2; exit 1; }
shopt -s nullglob
shots=("$data"/screenshots/demo-[0-9][0-9]-*.png)
[ ${#shots[@]} -gt 0 ] || { echo "the demo wrote no screenshots" >&2; exit 1; }
for shot in "${shots[@]}"; do
  name=$(basename "$shot")
  cp "$shot" "docs/${name#demo-[0-9][0-9]-}"
done
echo "copied ${#shots[@]} pictures into docs/ ($(du -ch "${shots[@]}" | tail -1 | cut -f1))"
