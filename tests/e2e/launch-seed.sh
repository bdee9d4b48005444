#!/usr/bin/env bash
# launch-seed.sh TOYBREW DATA_CHECK WORK_DIR SCRIPT: launches without --seed
# differ, each says its seed on one line of the log, and --seed with that
# number plays the launch again: the cube's coins come out the same. A run
# with --seed or --demo's seed logs no drawn seed.
set -u
toybrew=$1 check=$2 work=$3 script=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "launch-seed: $*" >&2; exit 1; }

# play NAME [ARGS...]: one launch over a fresh folder with the cube to play;
# prints its coins.
play() {
  local name=$1
  shift
  local data=$work/$name
  mkdir -p "$data" && cp "$here/../../docs/showcase.png" "$data/Cube.png" || exit 1
  "$toybrew" --headless ${TB_E2E_ARGS:-} --ads no-fill --data-dir "$data" --log "$work/$name.log" \
    --script "$script" "$@" >/dev/null 2>&1 || fail "the $name run failed (log: $work/$name.log)"
  "$check" "$data" | awk '$1 == "pref" && $2 == "Coin" { print $3 }'
}
# seed_of NAME: the seed the launch logged, after checking it logged one.
seed_of() {
  local lines
  lines=$(grep -c '^.*Random seed: ' "$work/$1.log")
  [ "$lines" -eq 1 ] || fail "the $1 run logged $lines seed lines, not one"
  sed -n 's/^.*Random seed: \([0-9][0-9]*\)$/\1/p' "$work/$1.log"
}

first_coins=$(play first)
second_coins=$(play second)
first=$(seed_of first)
second=$(seed_of second)
[ -n "$first" ] && [ -n "$second" ] || fail "a seed line does not end in its number"
[ "$first" != "$second" ] || fail "two launches drew the same seed $first"
[ -n "$first_coins" ] || fail "no Coin stored by the first run"
replay_coins=$(play replay --seed "$first")
! grep -q 'Random seed: ' "$work/replay.log" || fail "a run with --seed logged a drawn seed"
[ "$replay_coins" = "$first_coins" ] || fail "--seed $first paid $replay_coins coins, the launch it replays $first_coins"
echo "seeds $first and $second; coins $first_coins and $second_coins; --seed $first: $replay_coins"
