#!/usr/bin/env bash
# Builds Toy Brew (Release) and starts it. With no display it plays the headless demo.
# Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF > /dev/null
cmake --build build -j"$(nproc)"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/bin/toybrew --demo
fi
exec ./build/bin/toybrew "$@"
