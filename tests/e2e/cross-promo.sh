#!/usr/bin/env bash
# cross-promo.sh TOYBREW HTTP_FIXTURE WORK_DIR: house ads from the list the
# fixture serves (data/cross-promo: three full-screen games, of which one is
# this game and one is taken as installed, and two banners). A first run
# downloads and caches; a second reads the cache with the server gone; a
# third finds the cached list cut short and downloads it once; a last one
# waits out a server that is busy twice.
set -u
toybrew=$1 fixture=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
served=$here/data/cross-promo
rm -rf "$work" && mkdir -p "$work" || exit 1
server=
port=
stop_server() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  server=
}
trap stop_server EXIT
fail() { echo "cross-promo: $*" >&2; exit 1; }

# start_server REQUESTS_LOG [FIXTURE OPTIONS...]: sets $server and $port.
start_server() {
  local requests=$1
  shift
  rm -f "$work/port"
  "$fixture" "$served" "$work/port" "$requests" "$@" &
  server=$!
  for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
  [ -s "$work/port" ] || fail "the fixture did not start"
  port=$(cat "$work/port")
}

# play DATA LOG SCRIPT: one run of the game against the list at $port.
play() {
  "$toybrew" --headless ${TB_E2E_ARGS:-} --data-dir "$1" --log "$2" --cross-promo "http://127.0.0.1:$port/list.json" \
    --installed-packages "com.maker.toystore, com.maker.other" --script "$here/$3" >/dev/null ||
    fail "$3 failed (log: $2)"
}

# A planted toy to play, as the gallery would have it.
plant() { mkdir -p "$1" && cp "$here/../../docs/showcase.png" "$1/WaterGun.png"; }

logged() { grep -qF -- "$2" "$1"; }

# ---- First run: list and pictures from the server ----
data=$work/data
plant "$data" || exit 1
start_server "$work/first.requests"
play "$data" "$work/first.log" cross-promo-first.script
stop_server
cache=$data/CrossPromotionData/GooglePlay
for f in CommonLink.save Interstitial2.png Banner0.png Banner1.png; do
  [ -s "$cache/$f" ] || fail "no $f after the first run"
done
for f in Interstitial0.png Interstitial1.png; do
  [ ! -e "$cache/$f" ] || fail "$f was written for a game that is left out"
done
logged "$work/first.log" "Links: opening market://details?id=com.maker.bubblepop" || fail "the press opened no store page"
[ "$(grep -c 'Links: opening' "$work/first.log")" -eq 1 ] || fail "a close opened a link"
! grep -qE '/pictures/(own|installed)\.png' "$work/first.requests" || fail "a left-out game's picture was asked for"
[ "$(grep -cx /list.json "$work/first.requests")" -eq 1 ] || fail "the list was not asked for once"

# ---- Second run: the server is gone; everything comes from the cache ----
play "$data" "$work/second.log" cross-promo-again.script
logged "$work/second.log" "CrossPromotion: File Found! Loading from file" || fail "the cache was not read"
logged "$work/second.log" "CrossPromotion: Interstitial Image 2 Loaded Successfully." || fail "the cached picture was not read"
! logged "$work/second.log" "from server" && ! logged "$work/second.log" "from Server" ||
  fail "the second run went to the server"

# ---- Third run: the cached list cut short ----
head -c 40 "$cache/CommonLink.save" >"$work/cut" && mv "$work/cut" "$cache/CommonLink.save"
start_server "$work/third.requests"
play "$data" "$work/third.log" cross-promo-again.script
stop_server
logged "$work/third.log" "CrossPromotion: <color=Red>Error while opening CommonLink.plist file locally!</color>" ||
  fail "the cut cache was not reported"
[ "$(grep -cx /list.json "$work/third.requests")" -eq 1 ] || fail "the cut cache did not bring one download"
[ "$(head -c 1 "$cache/CommonLink.save" | od -An -tx1 | tr -d ' ')" = 00 ] && [ "$(stat -c %s "$cache/CommonLink.save")" -gt 40 ] ||
  fail "the cache was not written again"

# ---- A busy server: the list on the third try ----
busy=$work/busy
plant "$busy" || exit 1
start_server "$work/busy.requests" --busy /list.json 2
play "$busy" "$work/busy.log" cross-promo-busy.script
stop_server
[ "$(grep -cx /list.json "$work/busy.requests")" -eq 3 ] || fail "the busy list was not asked for three times"
[ "$(grep -cF 'CrossPromotion: Unable to Load Cross promotion! Check your URL!' "$work/busy.log")" -eq 2 ] ||
  fail "the busy answers were not reported"
exit 0
