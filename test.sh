#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# the squeeze simulation's suite also runs under ThreadSanitizer. Then builds the
# Release tree that ./run.sh builds (build/, shared with it) and runs every benchmark
# and tool in it once, briefly: what users run is built and started too.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs="$(nproc)"

# Line tables (-g1) are all the sanitizers' reports need, and build several
# times faster than full debug information.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTB_TSAN=ON -DTB_BUILD_TESTS=ON > /dev/null
cmake --build build-tsan -j"$jobs"
echo "== ThreadSanitizer suites =="
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -j"$jobs" --output-on-failure --timeout 600

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DTB_SANITIZE=ON -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=OFF > /dev/null
cmake --build build-test -j"$jobs"
echo "== AddressSanitizer and UndefinedBehaviorSanitizer suites =="
ASAN_OPTIONS="detect_leaks=1" ctest --test-dir build-test -j"$jobs" --output-on-failure --timeout 600

# Configured exactly as ./run.sh configures it, so that the two share the tree.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF > /dev/null
cmake --build build -j"$jobs"
echo "== Release programs, each once =="
smoke_dir=build/smoke
rm -rf "$smoke_dir"
mkdir -p "$smoke_dir"
failed=0
# smoke NAME COMMAND...: runs COMMAND with its output in $smoke_dir/NAME.log; on a
# non-zero exit prints the end of that log and marks the run failed.
smoke() {
  local name=$1 started=$SECONDS code=0
  shift
  "$@" > "$smoke_dir/$name.log" 2>&1 || code=$?
  if [ "$code" -eq 0 ]; then
    echo "  $name: ok ($((SECONDS - started)) s)"
  else
    echo "  $name: FAILED with exit code $code: $*" >&2
    tail -n 25 "$smoke_dir/$name.log" >&2
    failed=1
  fi
}
# expect_file NAME FILE: the run NAME should have written FILE, not empty.
expect_file() {
  if [ ! -s "$2" ]; then
    echo "  $1: FAILED: wrote no $2" >&2
    failed=1
  fi
}

# A benchmark's smoke run: every benchmark in it, for a few iterations.
# TB_BENCH_SMOKE lets a benchmark skip its long warm-up as well.
for bench in build/bin/*-bench; do
  smoke "$(basename "$bench")" env TB_BENCH_SMOKE=1 "$bench" --benchmark_min_time=0.01
done
# The headless menu at phone size for two seconds of game time, beside the
# window path, within the same memory budget as a full minute.
smoke headless-memory bench/headless-memory.sh --seconds 2 --interval 0.25

data=tests/softbody/data
smoke vertex-cache-build build/bin/vertex-cache-build --obj "$data/quad.obj" --out "$smoke_dir/quad.cache"
expect_file vertex-cache-build "$smoke_dir/quad.cache"
smoke squeeze-replay build/bin/squeeze-replay --cache "$smoke_dir/quad.cache" --script "$data/pair.script" \
  --out "$smoke_dir/quad.out" --workers 2
expect_file squeeze-replay "$smoke_dir/quad.out"
smoke clip-export build/bin/clip-export "$smoke_dir/clips"
if ! compgen -G "$smoke_dir/clips/*.wav" > /dev/null; then
  echo "  clip-export: FAILED: wrote no WAV file into $smoke_dir/clips" >&2
  failed=1
fi
exit "$failed"
