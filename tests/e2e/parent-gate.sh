#!/usr/bin/env bash
# parent-gate.sh TOYBREW DATA_DIR: plays parent-gate.script over a fresh data
# folder with the age gate asked, and checks that exactly the three links a
# grown-up held the gate for were opened, in order, and nothing else.
set -u
toybrew=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$data" && mkdir -p "$data" || exit 1
log=$data/run.log
"$toybrew" --headless ${TB_E2E_ARGS:-} --consent --ads fill --data-dir "$data" --log "$log" \
  --script "$here/parent-gate.script" >/dev/null 2>&1 ||
  { echo "parent-gate: the run failed; its log:" >&2; tail -n 30 "$log" >&2; exit 1; }
expected="Links: opening https://toybrew.example/privacy
Links: opening market://details?id=com.toybrew.game
Links: opening market://search?q=pub:Toy%20Brew%20Studio"
opened=$(grep -o 'Links: opening .*' "$log")
[ "$opened" = "$expected" ] || { printf 'parent-gate: opened\n%s\nexpected\n%s\n' "$opened" "$expected" >&2; exit 1; }
for f in gate-consent.png gate-menu.png gate-cauldron.png; do
  [ -s "$data/screenshots/$f" ] || { echo "parent-gate: no $f" >&2; exit 1; }
done
