#!/usr/bin/env bash
# Builds the browser version into build-web/: toybrew-mt.js/.wasm (threads, for
# a cross-origin isolated page), toybrew-st.js/.wasm (one thread, for any other
# host) and the page, index.html, each with a .br and a .gz copy beside it
# (compressed ahead, as a host may serve them). Installs what is missing first
# and builds the C libraries once into a cache outside the clone
# (cmake/web/build-libs.sh).
#   scripts/build-web.sh [--jobs N]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
if [ "${1:-}" = "--jobs" ]; then jobs="$2"; fi
./scripts/install-deps.sh --web
# The libraries' two variants build side by side, so each gets half the cores.
prefix="$(TB_WEB_JOBS="$(( (jobs + 1) / 2 ))" cmake/web/build-libs.sh | tail -n 1)"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
for variant in st mt; do
  threads=OFF
  [ "$variant" = mt ] && threads=ON
  cmake -S . -B "build-web/$variant" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/web/Toolchain.cmake" \
    -DTB_WEB_PREFIX="$prefix/$variant" -DTB_WEB_THREADS="$threads" > /dev/null
  cmake --build "build-web/$variant" -j"$jobs"
  cp "build-web/$variant/bin/toybrew-$variant".* build-web/
done
cp web/index.html build-web/index.html
# Compressed ahead, as a host serves them: brotli at its best takes seconds
# for a .wasm, which is better paid once here than on every server's start.
node web/precompress.mjs build-web/toybrew-*.wasm build-web/toybrew-*.js build-web/index.html
echo "build-web: the page is in build-web/ ($(cd build-web && ls toybrew-*.js toybrew-*.wasm index.html | tr '\n' ' '))"
