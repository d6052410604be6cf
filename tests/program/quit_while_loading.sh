#!/usr/bin/env bash
# A window closed while the loading screen still shows ends the program as
# soon as start-up is done: the loop never runs, the status is 0 and the
# preferences are written.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

FROGPOND_HOME="$home" FROGPOND_PAUSE_LOADING=1 FROGPOND_TIMING=1 "$exe" >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
wait_until_stopped

# Closed while it stands on its first loading frame.
"$helper" close "$window" || fail "cannot close the window"
kill -CONT "$pid"
wait_until_ended "the quit asked for during loading was lost"
[ "$status" -eq 0 ] || fail "expected status 0, got $status"
grep -q "loop-frame" "$home/err" && fail "the frame loop ran after the quit"
[ -s "$home/preferences.xml" ] || fail "no preferences.xml written"
echo "ok: quit during loading honoured"
