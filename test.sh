#!/usr/bin/env bash
# Every check of Toy Brew, in stages, with the time each took printed at the end:
#   tsan        the engine core and the squeeze simulation under ThreadSanitizer
#   release     the Release tree that ./run.sh builds (build/, shared with it)
#   e2e-long    the long whole-game runs (whole loops, crafting and window runs, the
#               demo, the kill loop, the README's commands) on that Release tree
#   smoke       every benchmark and tool of the Release tree once, briefly
#   asan        the suites and the short whole-game runs, built with AddressSanitizer
#               and UndefinedBehaviorSanitizer
#   web         the browser version built into build-web/ and its browser tests in
#               headless Chromium, after the other stages (./test.sh --no-web leaves
#               it out, on a machine that is to build the native game alone)
# Two lanes run side by side, each using every core: the Release one (release,
# e2e-long, smoke) and the sanitizer one (asan). The window runs wait on the real
# clock and a build links on one core, so each lane fills the other's idle time.
# Each stage's output goes to build-logs/STAGE.log; a stage that fails prints
# what failed. Exits non-zero when any stage failed, after every stage has run.
set -euo pipefail
cd "$(dirname "$0")"
with_web=1
case "${1:-}" in
  "") ;;
  --no-web) with_web=0 ;;
  *) echo "usage: ./test.sh [--no-web]" >&2; exit 2 ;;
esac
# Everything is installed before the first stage, so that no stage waits on
# the network midway.
if [ "$with_web" -eq 1 ]; then ./scripts/install-deps.sh --web; else ./scripts/install-deps.sh; fi
jobs="$(nproc)"
logs=build-logs
rm -rf "$logs"
mkdir -p "$logs"
started_all=$SECONDS

# stage NAME COMMAND...: runs COMMAND as the stage NAME, its output in
# $logs/NAME.log and its seconds and exit code in $logs/NAME.time. Called as a
# command of its own, never on the left of || or &&: there bash would ignore
# set -e inside COMMAND, which would carry on past its first failed command.
stage() {
  local name=$1 started=$SECONDS code=0
  shift
  echo "== $name: started at $((SECONDS - started_all)) s"
  # In the background, so that set -e holds in COMMAND (on the left of || it
  # would not).
  "$@" > "$logs/$name.log" 2>&1 &
  wait $! || code=$?
  echo "$((SECONDS - started)) $code" > "$logs/$name.time"
  if [ "$code" -eq 0 ]; then
    echo "== $name: ok ($((SECONDS - started)) s)"
    if [ "$name" = smoke ]; then cat "$logs/$name.log"; fi
  else
    # The log without the lines of tests that passed: what failed, with
    # ctest's output of it, and the summary.
    { echo "== $name: FAILED with exit code $code; its log ($logs/$name.log), passed tests left out:"
      grep -Ev '^ *Start +[0-9]+: |Test +#[0-9]+: .* Passed ' "$logs/$name.log" | tail -n 400
      echo "== end of $name"; } >&2
  fi
}

# passed NAME: the stage NAME ran and exited 0.
passed() {
  local seconds code
  [ -e "$logs/$1.time" ] && read -r seconds code < "$logs/$1.time" && [ "$code" -eq 0 ]
}

# Line tables (-g1) are all the sanitizers' reports need, and build several
# times faster than full debug information.
tsan() {
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DTB_TSAN=ON -DTB_BUILD_TESTS=ON
  cmake --build build-tsan -j"$jobs"
  TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build-tsan -j"$jobs" --output-on-failure --timeout 600
}

# The suites and the short whole-game runs; the long runs are the Release tree's.
asan() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DTB_SANITIZE=ON -DTB_BUILD_TESTS=ON -DTB_BUILD_BENCH=OFF -DTB_E2E_RUNS=short
  cmake --build build-test -j"$jobs"
  local code=0
  ASAN_OPTIONS="detect_leaks=1" ctest --test-dir build-test -j"$jobs" --output-on-failure --timeout 600 || code=$?
  if [ "$code" -ne 0 ] && only_lsan_tracer_crashed build-test; then
    # LeakSanitizer stops every thread to scan them at exit; now and then its
    # tracer itself crashes on a thread of Mesa's that is going away, after the
    # test has passed. Those tests, and only those, get a second run.
    echo "== asan: LeakSanitizer's tracer crashed at exit in each failed test; running them again"
    ASAN_OPTIONS="detect_leaks=1" ctest --test-dir build-test --rerun-failed --output-on-failure --timeout 600
    return
  fi
  return "$code"
}

# only_lsan_tracer_crashed TREE: every test that failed in TREE's last ctest
# run failed with LeakSanitizer's own fatal error, and nothing else is wrong.
only_lsan_tracer_crashed() {
  local temp=$1/Testing/Temporary
  [ -s "$temp/LastTestsFailed.log" ] || return 1
  awk -F: 'NR == FNR { failed[substr($0, index($0, ":") + 1)] = 1; next }
    / Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); inside = (name in failed) }
    inside && /LeakSanitizer has encountered a fatal error/ { crashed[name] = 1 }
    inside && /(Failure|FAILED|ERROR: AddressSanitizer|runtime error)/ { other = 1 }
    END { for (n in failed) if (!(n in crashed)) exit 1; exit other }' \
    "$temp/LastTestsFailed.log" "$temp/LastTest.log"
}

# Configured as ./run.sh configures it, so that the two share the tree; ./run.sh
# leaves the whole-game runs registered here in place.
release() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF -DTB_E2E_RUNS=long
  cmake --build build -j"$jobs"
}

e2e_long() {
  ctest --test-dir build -j"$jobs" --output-on-failure --timeout 900
}

# Every benchmark and tool once, briefly: what users run is built and started too.
smoke() {
  local dir=build/smoke failed=0
  rm -rf "$dir"
  mkdir -p "$dir"
  # run NAME COMMAND...: runs COMMAND with its output in $dir/NAME.log; on a
  # non-zero exit prints the end of that log and marks the stage failed.
  run() {
    local name=$1 started=$SECONDS code=0
    shift
    "$@" > "$dir/$name.log" 2>&1 || code=$?
    if [ "$code" -eq 0 ]; then
      echo "  $name: ok ($((SECONDS - started)) s)"
    else
      echo "  $name: FAILED with exit code $code: $*"
      tail -n 25 "$dir/$name.log"
      failed=1
    fi
  }
  # expect_file NAME FILE: the run NAME should have written FILE, not empty.
  expect_file() {
    if [ ! -s "$2" ]; then
      echo "  $1: FAILED: wrote no $2"
      failed=1
    fi
  }
  # A benchmark's smoke run: every benchmark in it, for a few iterations.
  # TB_BENCH_SMOKE lets a benchmark skip its long warm-up as well.
  for bench in build/bin/*-bench; do
    run "$(basename "$bench")" env TB_BENCH_SMOKE=1 "$bench" --benchmark_min_time=0.01
  done
  # The headless menu at phone size for two seconds of game time, beside the
  # window path, within the same memory budget as a full minute.
  run headless-memory bench/headless-memory.sh --seconds 2 --interval 0.25

  local data=tests/softbody/data
  run vertex-cache-build build/bin/vertex-cache-build --obj "$data/quad.obj" --out "$dir/quad.cache"
  expect_file vertex-cache-build "$dir/quad.cache"
  run squeeze-replay build/bin/squeeze-replay --cache "$dir/quad.cache" --script "$data/pair.script" \
    --out "$dir/quad.out" --workers 2
  expect_file squeeze-replay "$dir/quad.out"
  run clip-export build/bin/clip-export "$dir/clips"
  if ! compgen -G "$dir/clips/*.wav" > /dev/null; then
    echo "  clip-export: FAILED: wrote no WAV file into $dir/clips"
    failed=1
  fi
  return "$failed"
}

# The Release lane: the long runs and the smoke runs need the tree.
release_lane() {
  stage release release
  passed release || return 0
  stage e2e-long e2e_long
  stage smoke smoke
}

# The browser version and its tests in Chromium, against the Release tree's
# game for the native halves of their comparisons. After the lanes, not beside
# them: the browser tests touch and wait on the real clock, and on two cores
# they would share them with a sanitizer build; the browser build beside the
# sanitizer lane made the whole run slower there, not faster (measured). A
# test file opens two or three browsers, each of a few threads.
web() {
  ./scripts/build-web.sh --jobs "$jobs"
  TB_WEB_JOBS="${TB_WEB_JOBS:-$(( jobs >= 8 ? 6 : 3 ))}" tests/web/run.sh build-web build/bin/toybrew
  # The launch benchmark once, briefly, as the smoke stage runs the others.
  bench/web-launch --runs 1 --frames 10 --renderer llvmpipe
}

stage tsan tsan
release_lane &
lane=$!
stage asan asan
wait "$lane"
stages=(tsan release e2e-long smoke asan)
if [ "$with_web" -eq 1 ]; then
  stage web web
  stages+=(web)
  if passed web; then tail -n 8 "$logs/web.log"; fi
fi

echo "== stage times (the two lanes overlap; the whole run took $((SECONDS - started_all)) s)"
failed=0
for name in "${stages[@]}"; do
  if [ ! -e "$logs/$name.time" ]; then
    printf '  %-9s not run\n' "$name"
    failed=1
    continue
  fi
  read -r seconds code < "$logs/$name.time"
  verdict=ok
  if ! passed "$name"; then
    verdict="FAILED ($code)"
    failed=1
  fi
  printf '  %-9s %4d s  %s\n' "$name" "$seconds" "$verdict"
done
exit "$failed"
