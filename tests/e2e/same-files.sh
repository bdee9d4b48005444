#!/usr/bin/env bash
# same-files.sh TOYBREW DATA_DIR CATEGORY: plays the full loop of CATEGORY
# twice with the same seed, fixed frame time and screen, each over a fresh data
# folder, and checks that both runs wrote the same files byte for byte: the
# preferences database, the toy snapshots, the screenshots and the analytics
# events. Only the logs may differ (they name their own folder).
set -u
toybrew=$1 data=$2 category=$3
here=$(cd "$(dirname "$0")" && pwd)
for run in a b; do
  "$here/full-loop.sh" "$toybrew" "$data/$run" "$category" fill || { echo "run $run failed" >&2; exit 1; }
done
listing() { (cd "$1" && find . -type f ! -name '*.log' | LC_ALL=C sort); }
[ "$(listing "$data/a")" = "$(listing "$data/b")" ] ||
  { echo "the runs wrote different files:" >&2; diff <(listing "$data/a") <(listing "$data/b") >&2; exit 1; }
failed=0
while IFS= read -r file; do
  cmp -s "$data/a/$file" "$data/b/$file" || { echo "differs between the runs: $file" >&2; failed=1; }
done < <(listing "$data/a")
exit $failed
