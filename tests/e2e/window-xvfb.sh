#!/usr/bin/env bash
# window-xvfb.sh TOYBREW PNG_DIFF DATA_DIR SCRIPT [ARGS...]: plays SCRIPT in a
# real X window (an Xvfb of its own on a free display, stopped after) on the
# window's real clock, its taps going through SDL's event queue, and the same
# script headless beside it; then compares every screenshot of the two runs
# (every channel within 2 on at least 99 % of the pixels, as between desktop
# GL and ES: the real clock leaves the menu's boiling pot a frame apart, some
# 0.3 % of the pixels) and prints each run's peak resident memory. Skips (77)
# when there is no Xvfb here.
set -u
toybrew=$1 diff=$2 data=$3 script=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
args=(${TB_E2E_ARGS:-} "$@")
xvfb=$(command -v Xvfb) || { echo "no Xvfb on this machine (scripts/install-deps.sh installs it): skipped"; exit 77; }
# A script names its seed in a "# seed N" line; the others run with seed 3.
seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$script")
seed=${seed:-3}
rm -rf "$data" && mkdir -p "$data/window" "$data/headless" || exit 1

# Xvfb picks a free display itself and writes its number to the named fd.
"$xvfb" -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3> "$data/display" 2> "$data/xvfb.log" &
server=$!
trap 'kill $server 2> /dev/null; wait $server 2> /dev/null' EXIT
for ((k = 0; k < 100; ++k)); do
  [ -s "$data/display" ] && break
  kill -0 $server 2> /dev/null || { echo "Xvfb did not start:" >&2; cat "$data/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
display=$(tr -d '\n' < "$data/display")
[ -n "$display" ] || { echo "Xvfb named no display" >&2; exit 1; }

# run MODE: plays the script in data/MODE, and writes the peak resident
# memory (kB) of the game's process to data/MODE/peak-kb.
run() {
  local mode=$1 dir="$data/$1"
  # The planted snapshot is there only for a script that plays it: for
  # one that makes a toy it would be a toy made already, one fewer to pick.
  if grep -q "PopRound.png" "$script"; then
    cp "$here/../../docs/showcase.png" "$dir/PopRound.png" || return 1
  fi
  local flag=()
  [ "$mode" = headless ] && flag=(--headless)
  DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$toybrew" "${flag[@]}" "${args[@]}" --seed "$seed" --data-dir "$dir" \
    --log "$dir/run.log" --script "$script" > "$dir/out.txt" 2>&1 &
  local pid=$! peak=0 status kb
  while kill -0 $pid 2> /dev/null; do
    # Read whole, in one go; the kernel updates VmHWM only now and then, so
    # a VmRSS sample can be above it.
    status=$(cat "/proc/$pid/status" 2> /dev/null)
    for field in VmHWM VmRSS; do
      [[ $status == *$field:* ]] || continue
      kb=${status#*$field:} kb=${kb%%kB*} kb=${kb//[^0-9]/}
      [ -n "$kb" ] && [ "$kb" -gt "$peak" ] && peak=$kb
    done
    sleep 0.2
  done
  wait $pid
  local code=$?
  echo "$peak" > "$dir/peak-kb"
  return $code
}
run window &
window=$!
run headless
headless_code=$?
wait $window
window_code=$?
for mode in window headless; do
  code=$headless_code
  [ $mode = window ] && code=$window_code
  [ "$code" -eq 0 ] || { echo "the $mode run failed ($code); its output:" >&2; tail -n 30 "$data/$mode/out.txt" >&2; exit 1; }
done
# The window run really drew in a window, and on the real clock.
grep -q "^Renderer: .*, headless" "$data/window/run.log" && { echo "the window run was headless" >&2; exit 1; }
grep -q "^Renderer: " "$data/window/run.log" || { echo "the window run logged no renderer" >&2; exit 1; }
case " ${args[*]} " in
  *" --gles "*) grep -q "^Renderer: .*OpenGL ES" "$data/window/run.log" || { echo "the window is not on ES" >&2; exit 1; } ;;
esac

status=0
shots=0
for shot in "$data/headless/screenshots/"*.png; do
  [ -e "$shot" ] || continue
  shots=$((shots + 1))
  "$diff" "$data/window/screenshots/$(basename "$shot")" "$shot" 2 0.99 || status=1
done
[ $shots -gt 0 ] || { echo "the script took no screenshot" >&2; exit 1; }
echo "peak resident memory: window $(($(cat "$data/window/peak-kb") / 1024)) MB," \
     "headless $(($(cat "$data/headless/peak-kb") / 1024)) MB"
exit $status
