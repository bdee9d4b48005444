#!/usr/bin/env bash
# scripts/fuzz.sh [SECONDS] [READER...]: fuzzes each reader of the libFuzzer
# build (build-fuzz, see tests/fuzz/README.md) for SECONDS (default 60), every
# reader when none is named, one after the other. Each works in a corpus of
# its own under build-fuzz/work/<Reader>/, seeded from the committed one,
# which stays as it is; a finding lands in build-fuzz/work/ and ends the run
# with a non-zero code.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build-fuzz/bin
seconds=${1:-60}
[ $# -gt 0 ] && shift
case $seconds in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [READER...]" >&2; exit 2 ;; esac
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  for corpus in "$root"/tests/fuzz/corpus/*/; do readers+=("$(basename "$corpus")"); done
fi
status=0
for reader in "${readers[@]}"; do
  target=$bin/${reader}Fuzz
  [ -x "$target" ] || { echo "fuzz: no $target (build build-fuzz first)" >&2; exit 2; }
  work=$root/build-fuzz/work/$reader
  mkdir -p "$work" && cp -n "$root/tests/fuzz/corpus/$reader/"* "$work/" 2>/dev/null
  dict=$root/tests/fuzz/$reader.dict
  echo "fuzz: $reader for $seconds s"
  "$target" ${dict:+-dict="$dict"} -max_total_time="$seconds" -artifact_prefix="$root/build-fuzz/work/$reader-" \
    -print_final_stats=1 "$work" || status=1
done
exit $status
