#!/usr/bin/env bash
# sound-checks.sh TOYBREW WAV_ENERGY DATA_DIR SCRIPT_DIR: plays the menu and
# a pop toy headless with --audio-out and checks what the player would hear,
# window by window of the WAV file (its time is the game's time).
set -u
toybrew=$1 energy=$2 data=$3 scripts=$4
here=$(cd "$(dirname "$0")" && pwd)
failed=0
run() {  # run NAME: plays sound-NAME.script into $data/NAME/NAME.wav
  local dir="$data/$1"
  rm -rf "$dir" && mkdir -p "$dir" || exit 1
  cp "$here/../../docs/showcase.png" "$dir/PopRound.png" || exit 1
  "$toybrew" --headless --width 180 --height 390 --ads no-fill --seed 7 --fixed-dt 0.015625 --data-dir "$dir" \
    --script "$scripts/sound-$1.script" --audio-out "$dir/$1.wav" > /dev/null ||
    { echo "the $1 script failed" >&2; exit 1; }
}
peak() { "$energy" "$1" "$2" "$3" | awk '{ print $2 }'; }
# expect WHAT VALUE OP LIMIT: one check, reported with its figures.
expect() {
  if awk -v v="$2" -v l="$4" "BEGIN { exit !(v $3 l) }"; then return; fi
  echo "FAILED: $1: $2 is not $3 $4" >&2
  failed=1
}

run menu
wav="$data/menu/menu.wav"
t1=11.015625 t2=12.046875 t3=13.078125 t4=14.109375 t5=15.140625 t6=16.171875
music=$("$energy" "$wav" 9.5 11 | awk '{ print $4 }')
expect "the menu's music plays (RMS before the first tap)" "$music" ">" 0.003
expect "the music stays quiet under the effects (peak before the first tap)" "$(peak "$wav" 10.5 $t1)" "<" 0.06
expect "a tap on SettingsBtn clicks within 50 ms (peak)" "$(peak "$wav" $t1 "$(awk -v t=$t1 'BEGIN { print t + 0.05 }')")" ">" 0.15
expect "music off stops the loop (peak from half a second after)" \
  "$(peak "$wav" "$(awk -v t=$t2 'BEGIN { print t + 0.5 }')" $t3)" "<" 0.001
onset=$("$energy" "$wav" --onset "$(awk -v t=$t3 'BEGIN { print t - 0.5 }')" "$(awk -v t=$t3 'BEGIN { print t + 0.5 }')")
expect "in the quiet, the click of a tap at $t3 s starts at once (onset)" "${onset/none/99}" ">=" $t3
expect "in the quiet, the click of a tap at $t3 s starts within 50 ms (onset)" "${onset/none/99}" "<=" \
  "$(awk -v t=$t3 'BEGIN { print t + 0.05 }')"
expect "the panel opened again with a click" "$(peak "$wav" $t4 "$(awk -v t=$t4 'BEGIN { print t + 0.05 }')")" ">" 0.15
expect "with sound off the taps are silent (peak)" "$(peak "$wav" $t5 "$(awk -v t=$t6 'BEGIN { print t + 0.5 }')")" "<" 0.001

run pop
wav="$data/pop/pop.wav"
tb=13.015625
expect "the play scene's music plays (RMS before the pop)" "$("$energy" "$wav" 12 $tb | awk '{ print $4 }')" ">" 0.003
expect "the music stays quiet under the pop (peak before it)" "$(peak "$wav" 12.5 $tb)" "<" 0.06
expect "a popped bubble is heard within 50 ms (peak)" "$(peak "$wav" $tb "$(awk -v t=$tb 'BEGIN { print t + 0.05 }')")" ">" 0.15
exit $failed
