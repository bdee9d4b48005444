#!/usr/bin/env bash
# Builds Toy Brew (Release) and starts it. With no display it plays the headless demo.
# Extra arguments go to the game.
#   ./run.sh --web [--port N]   builds the browser version into build-web/ and serves
#                               it on http://127.0.0.1:N/ (8080 unless given)
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  port=8080
  if [ "${2:-}" = "--port" ]; then
    port="${3:?--port needs a number}"
  elif [ $# -gt 1 ]; then
    echo "run.sh: --web takes only --port N" >&2
    exit 2
  fi
  ./scripts/build-web.sh
  exec node web/serve.mjs --dir build-web --port "$port"
fi
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTB_BUILD_TESTS=OFF > /dev/null
cmake --build build -j"$(nproc)"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/bin/toybrew --demo
fi
exec ./build/bin/toybrew "$@"
