#!/usr/bin/env bash
# readme-commands.sh TOYBREW SOURCE_DIR WORK_DIR: the README's commands keep
# away from the player's own data folder. Every command it shows that runs the
# game (toybrew or ./run.sh) names a --data-dir, except the player's own runs
# (no options, or only --demo / --help, or ./run.sh --web, whose game keeps
# its data in the browser); each one that ends by itself is run
# as written, from SOURCE_DIR, with a home of its own, and must exit 0 and
# leave that home's data folder unmade. Extra TB_E2E_ARGS (a small screen)
# are added to the runs.
set -u
toybrew=$1 source=$2 work=$3
readme=$source/README.md
rm -rf "$work"
mkdir -p "$work"

# Inline code spans and indented code lines that start the game; not the
# synopsis with its [options].
commands=$({
  grep -o '`[^`]*`' "$readme" | sed 's/^`//; s/`$//'
  grep '^    ' "$readme" | sed 's/^    //; s/ *#.*$//'
} | grep -E '^(toybrew|\./run\.sh)( |$)' | grep -v '\[')
[ -n "$commands" ] || { echo "found no game commands in $readme" >&2; exit 1; }

toybrew() { "$toybrew" "$@"; }
has() { case " $command " in *" $1 "*) return 0 ;; esac; return 1; }
failed=0 n=0
while IFS= read -r command; do
  options=$(printf '%s\n' "$command" | tr ' ' '\n' | grep -- '^--' | grep -vxE -- '--demo|--help|--web')
  if [ -z "$options" ]; then
    continue  # the player's own game or demo
  fi
  if ! has --data-dir; then
    echo "README command writes into the player's data folder (no --data-dir): $command" >&2
    failed=1
    continue
  fi
  # A window waits for a person; a headless script or time limit ends. The
  # demo ends too, but it is a long run of its own (e2e.demo).
  has --demo && continue
  { has --headless && { has --script || has --quit-after; }; } || continue
  n=$((n + 1))
  home=$work/run-$n
  mkdir -p "$home/tmp"
  (cd "$source" && HOME=$home/home XDG_DATA_HOME=$home/xdg TMPDIR=$home/tmp \
     eval "${command/#.\/run.sh/toybrew} ${TB_E2E_ARGS:-}") > "$home/out.txt" 2>&1
  code=$?
  if [ "$code" -ne 0 ]; then
    echo "README command exited with $code: $command" >&2
    tail -5 "$home/out.txt" >&2
    failed=1
  fi
  for player in "$home/home/.local/share/toybrew" "$home/xdg/toybrew"; do
    if [ -e "$player" ]; then
      echo "README command wrote into the player's data folder $player: $command" >&2
      failed=1
    fi
  done
done <<< "$commands"
[ "$n" -gt 0 ] || { echo "no README command could be run" >&2; exit 1; }
exit $failed
