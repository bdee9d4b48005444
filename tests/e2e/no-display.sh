#!/usr/bin/env bash
# no-display.sh TOYBREW DATA_DIR: with no screen to reach (no X or Wayland
# display, no video driver asked for), the windowed game says so in one line
# and exits 2 before it writes anything; --quit-after 1 is only a backstop.
set -u
toybrew=$1 data=$2
rm -rf "$data"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  "$toybrew" --quit-after 1 --data-dir "$data" 2>&1 >/dev/null)
code=$?
line="toybrew: no display: use --headless, or --demo"
[ "$code" -eq 2 ] || { echo "expected exit code 2, got $code" >&2; exit 1; }
grep -qxF "$line" <<< "$err" || { printf 'expected "%s" among:\n%s\n' "$line" "$err" >&2; exit 1; }
[ ! -e "$data" ] || { echo "the data folder $data was made" >&2; exit 1; }
