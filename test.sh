#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# the squeeze simulation's suite also runs under ThreadSanitizer.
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
