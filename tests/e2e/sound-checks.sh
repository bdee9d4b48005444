#!/usr/bin/env bash
# sound-checks.sh TOYBREW WAV_ENERGY DATA_DIR SCRIPT_DIR CASE: plays one case
# headless with --audio-out (menu: the menu's clicks, music and switches;
# pop: a popped bubble; squish: a finger on the squishy bun; stir: the
# cauldron's stirring) and checks what the player would hear, window by
# window of the WAV file, whose time is the game's time. The scripts' frames last 1/64 s, so their taps fall at exact
# game times, written below.
set -u
toybrew=$1 energy=$2 data=$3 scripts=$4 case=$5
here=$(cd "$(dirname "$0")" && pwd)
dir="$data/$case" wav="$data/$case/$case.wav"
rm -rf "$dir" && mkdir -p "$dir" || exit 1
cp "$here/../../docs/showcase.png" "$dir/PopRound.png" || exit 1
"$toybrew" --headless --width 180 --height 390 --ads no-fill --seed 7 --fixed-dt 0.015625 --data-dir "$dir" \
  --script "$scripts/sound-$case.script" --audio-out "$wav" > /dev/null || { echo "the $case script failed" >&2; exit 1; }

failed=0
peak() { "$energy" "$wav" "$1" "$2" | awk '{ print $2 }'; }
rms() { "$energy" "$wav" "$1" "$2" | awk '{ print $4 }'; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
times() { awk -v a="$1" -v b="$2" 'BEGIN { print a * b }'; }
# expect WHAT VALUE OP LIMIT: one check, reported with its figures.
expect() {
  awk -v v="$2" -v l="$4" "BEGIN { exit !(v $3 l) }" && return
  echo "FAILED: $1: $2 is not $3 $4" >&2
  failed=1
}

case "$case" in
menu)
  t1=11.015625 t2=12.046875 t3=13.078125 t4=14.109375 t5=15.140625 t6=16.171875
  expect "the menu's music plays (RMS before the first tap)" "$(rms 9.5 11)" ">" 0.003
  expect "a tap on SettingsBtn clicks within 50 ms (peak)" "$(peak $t1 "$(plus $t1 0.05)")" ">" 0.15
  expect "the music stays under the effects (its peak before the first tap, x 2, against the tap's)" \
    "$(times "$(peak 9.5 $t1)" 2)" "<" "$(peak $t1 "$(plus $t1 0.05)")"
  # The music sits under the taps but is not lost: between 6 and 16 dB under
  # the first 50 ms of a tap (2x to 6.3x in RMS).
  music=$(rms 9.5 11) tap=$(rms $t1 "$(plus $t1 0.05)")
  expect "the music is at least 6 dB under a tap (RMS x 2)" "$(times "$music" 2)" "<" "$tap"
  expect "the music is at most 16 dB under a tap (RMS x 6.3)" "$(times "$music" 6.3)" ">" "$tap"
  expect "music off stops the loop (peak from half a second after)" "$(peak "$(plus $t2 0.5)" $t3)" "<" 0.001
  onset=$("$energy" "$wav" --onset "$(plus $t3 -0.5)" "$(plus $t3 0.5)")
  onset=${onset/none/99}
  expect "in the quiet, the click of the tap at $t3 s starts with the press (onset)" "$onset" ">=" $t3
  expect "in the quiet, the click of the tap at $t3 s starts within 50 ms (onset)" "$onset" "<=" "$(plus $t3 0.05)"
  expect "the panel opens again with a click (peak)" "$(peak $t4 "$(plus $t4 0.05)")" ">" 0.15
  expect "with sound off the taps are silent (peak)" "$(peak $t5 "$(plus $t6 0.5)")" "<" 0.001
  ;;
pop)
  tap=13.015625
  expect "the play scene's music plays (RMS before the pop)" "$(rms 12 $tap)" ">" 0.003
  expect "a popped bubble is heard within 50 ms (peak)" "$(peak $tap "$(plus $tap 0.05)")" ">" 0.15
  expect "the music stays under the pop (its peak before it, x 2, against the pop's)" \
    "$(times "$(peak 12 $tap)" 2)" "<" "$(peak $tap "$(plus $tap 0.05)")"
  ;;
squish)
  press=13.015625
  expect "the play scene's music plays (RMS before the press)" "$(rms 12 $press)" ">" 0.003
  expect "a finger pressed on the bun squishes within 100 ms (peak)" "$(peak $press "$(plus $press 0.1)")" ">" 0.15
  ;;
stir)
  press=52.171875 release=58.6875
  brew=$(rms 45 $press)
  expect "the brew bubbles before the stir (RMS)" "$brew" ">" 0.01
  expect "the stirring is heard over the brew while held (RMS)" "$(rms "$(plus $press 0.1)" $release)" ">" \
    "$(times "$brew" 1.4)"
  expect "the stirring is heard from its first quarter second (RMS)" "$(rms $press "$(plus $press 0.25)")" ">" \
    "$(times "$brew" 1.4)"
  ;;
*) echo "unknown case $case" >&2; exit 2 ;;
esac
exit $failed
