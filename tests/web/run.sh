#!/usr/bin/env bash
# tests/web/run.sh BUILD_WEB_DIR [TOYBREW]: the browser tests, against the web
# build in BUILD_WEB_DIR (toybrew-mt and toybrew-st, index.html) served by
# web/serve.mjs, in headless Chromium from PATH driven by playwright-core
# (installed from web/package-lock.json into web/node_modules when missing),
# with the native game TOYBREW (default build/bin/toybrew) for the native
# halves of the comparisons. Exits non-zero when a test fails.
#   TB_WEB_JOBS   test files run at once (default 3; each opens browsers)
#   TB_WEB_TESTS  test files to run (default tests/web/*.test.mjs)
#   TB_WEB_VERBOSE=1 echoes every console line of every page
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: tests/web/run.sh BUILD_WEB_DIR [TOYBREW]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
web_dir=$(cd "$1" && pwd)
toybrew=${2:-$repo/build/bin/toybrew}
for f in index.html toybrew-mt.js toybrew-mt.wasm toybrew-st.js toybrew-st.wasm; do
  [ -s "$web_dir/$f" ] || { echo "tests/web: no $f in $web_dir" >&2; exit 2; }
done
[ -x "$toybrew" ] || { echo "tests/web: no native game at $toybrew" >&2; exit 2; }
command -v node > /dev/null || { echo "tests/web: no node (scripts/install-deps.sh --web)" >&2; exit 2; }
command -v chromium > /dev/null || { echo "tests/web: no chromium on PATH (scripts/install-deps.sh --web)" >&2; exit 2; }

# playwright-core as the lock file pins it, installed again only when the
# version there is not the one the lock names.
installed=$(node -p 'require(process.argv[1]).version' "$repo/web/node_modules/playwright-core/package.json" 2> /dev/null || true)
wanted=$(node -p 'require(process.argv[1]).packages["node_modules/playwright-core"].version' "$repo/web/package-lock.json")
if [ "$installed" != "$wanted" ]; then
  (cd "$repo/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

if [ -n "${TB_WEB_TESTS:-}" ]; then read -r -a tests <<< "$TB_WEB_TESTS"; else tests=("$here"/*.test.mjs); fi
export TB_WEB_DIR=$web_dir TB_TOYBREW=$toybrew
exec node --test --test-reporter=tap --test-concurrency="${TB_WEB_JOBS:-3}" "${tests[@]}"
