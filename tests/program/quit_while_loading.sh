#!/usr/bin/env bash
# A window closed while the loading screen still shows ends the program as
# soon as start-up is done: the loop never runs, the status is 0 and the
# preferences are written.
set -u
exe="$1"
build="$2"
helper="$build/tests/x11_helper"
home="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$home/err" ] && { echo "stderr:"; head -40 "$home/err"; }; exit 1; }
cp -r "$build/data" "$home/data"
# A title of its own: other tests may have a game window open on this display.
title="Frog Pond $$"
sed -i "s|<app_name>[^<]*</app_name>|<app_name>$title</app_name>|" "$home/data/text.xml"
grep -q "$title" "$home/data/text.xml" || fail "cannot set the window title"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (run under xvfb-run)"

FROGPOND_HOME="$home" FROGPOND_PAUSE_LOADING=1 FROGPOND_TIMING=1 "$exe" >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
for _ in $(seq 600); do
  [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = T ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended during start-up"
  sleep 0.1
done

# Closed while it stands on its first loading frame.
"$helper" close "$window" || fail "cannot close the window"
kill -CONT "$pid"
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the quit asked for during loading was lost"
wait "$pid"
status=$?
pid=""
[ "$status" -eq 0 ] || fail "expected status 0, got $status"
grep -q "loop-frame" "$home/err" && fail "the frame loop ran after the quit"
[ -s "$home/preferences.xml" ] || fail "no preferences.xml written"
echo "ok: quit during loading honoured"
