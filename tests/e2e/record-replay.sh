#!/usr/bin/env bash
# record-replay.sh TOYBREW WINDOW_TOUCHES PREFS_DUMP DATA_DIR TOUCHES: plays
# TOUCHES on a touch screen in the window (SDL's offscreen driver, the
# window's real clock) with --record, replays the recording headless over a
# copy of the same starting data, and checks that both end with the same
# preferences; a replay on another screen size is refused by name.
set -u
toybrew=$1 touches=$2 dump=$3 data=$4 played=$5
size=(--width 180 --height 390)
rm -rf "$data" && mkdir -p "$data" || exit 1
printf 'set-pref Coin 500\nquit\n' > "$data/coins.script"
"$toybrew" --headless "${size[@]}" --scene MainMenu --data-dir "$data/window" --script "$data/coins.script" > /dev/null ||
  { echo "the set-up run failed" >&2; exit 1; }
cp -r "$data/window" "$data/replay" || exit 1

SDL_VIDEODRIVER=offscreen "$touches" "$played" -- "${size[@]}" --scene MainMenu --ads no-fill --seed 3 \
  --data-dir "$data/window" --record "$data/touches.script" --quit-after 9 > "$data/window.log" 2>&1 ||
  { echo "the window run failed:" >&2; tail -n 20 "$data/window.log" >&2; exit 1; }
[ -s "$data/touches.script" ] || { echo "no recording in $data/touches.script" >&2; exit 1; }
head -n 2 "$data/touches.script" | grep -qx "screen 180 390" ||
  { echo "the recording does not start with its screen size:" >&2; head -n 3 "$data/touches.script" >&2; exit 1; }
for finger in 0 1; do  # the window gives fingers the lowest free ids from 0
  grep -q "^touch $finger move " "$data/touches.script" || { echo "finger $finger's moves were not recorded" >&2; exit 1; }
done

"$toybrew" --headless "${size[@]}" --scene MainMenu --ads no-fill --seed 3 --fixed-dt 0.0166666667 \
  --data-dir "$data/replay" --script "$data/touches.script" > "$data/replay.log" 2>&1 ||
  { echo "the replay failed:" >&2; tail -n 20 "$data/replay.log" >&2; exit 1; }
"$dump" "$data/window" > "$data/window.prefs" && "$dump" "$data/replay" > "$data/replay.prefs" || exit 1
grep -qx "Coin 450" "$data/window.prefs" ||
  { echo "the touches in the window bought nothing; its preferences:" >&2; cat "$data/window.prefs" >&2; exit 1; }
diff "$data/window.prefs" "$data/replay.prefs" > "$data/prefs.diff" ||
  { echo "the replay ended with other preferences than the window (< window, > replay):" >&2; cat "$data/prefs.diff" >&2; exit 1; }

err=$("$toybrew" --headless --width 360 --height 780 --scene MainMenu --data-dir "$data/other-size" \
  --script "$data/touches.script" 2>&1 >/dev/null)
code=$?
[ "$code" -ne 0 ] || { echo "a replay on a 360 x 780 screen was not refused" >&2; exit 1; }
grep -qF "recorded on a 180 x 390 screen" <<< "$err" ||
  { echo "the refusal does not name the recorded size:" >&2; echo "$err" >&2; exit 1; }
