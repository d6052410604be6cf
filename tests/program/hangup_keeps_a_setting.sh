#!/usr/bin/env bash
# A closed terminal sends the game SIGHUP, which ends it as a closed window
# does: saving, with status 0 and without a word. While it loads (stopped on
# its first loading frame), it ends once loaded: the loop never runs and the
# preferences are written. In play, M mutes and the hangup comes within the
# two seconds the preferences' writer waits before it saves a setting: the
# file holds the mute, and the puzzle played.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
# The stderr lines other than the timing ones.
said() { grep -v '^frogpond-timing: ' "$home/err"; }

FROGPOND_HOME="$home" FROGPOND_PAUSE_LOADING=1 FROGPOND_TIMING=1 "$exe" >"$home/out" 2>"$home/err" &
pid=$!
wait_until_stopped
kill -HUP "$pid"
kill -CONT "$pid"
wait_until_ended "the game did not end on a hangup during loading"
[ "$status" -eq 0 ] || fail "a hangup during loading: expected status 0, got $status"
grep -q "loop-frame" "$home/err" && fail "the frame loop ran after a hangup during loading"
[ -s "$home/preferences.xml" ] || fail "no preferences.xml written after a hangup during loading"
[ -z "$(said)" ] || fail "a hangup during loading was said: $(said)"
echo "ok: a hangup during loading ends the game once loaded"

start_first_puzzle_playing
[ "$(saved musicvolume)" != 0.000000 ] || fail "the music is muted before M"
# Keys go where the pointer is (no window manager gives focus).
xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) key m
# Read by the game within a frame of the key.
wait_frames 2 "the game drew nothing after M"
kill -HUP "$pid"
wait_until_ended "the game did not end on a hangup"
[ "$status" -eq 0 ] || fail "a hangup: expected status 0, got $status"
[ -z "$(said)" ] || fail "a hangup was said: $(said)"
[ "$(saved musicvolume)" = 0.000000 ] && [ "$(saved soundvolume)" = 0.000000 ] ||
  fail "the mute was lost: music \"$(saved musicvolume)\", effects \"$(saved soundvolume)\""
[ "$(saved currentpuzzle)" = puzzle1000 ] || fail "the puzzle was lost: \"$(saved currentpuzzle)\""
echo "ok: a hangup keeps the mute pressed just before it"
