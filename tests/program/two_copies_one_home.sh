#!/usr/bin/env bash
# Two copies of the game started on one home: each would keep its own picture
# of the player's progress and write it back whole, the last to quit wiping
# out what the other saved (a puzzle won in one copy was lost when the other
# was closed). The second copy refuses to start, with a failing status and
# exactly one line on stderr naming the home; the first plays on and ends
# normally, and a copy started after it has ended starts as usual.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

# With empty ponds the frame loop's clear colour shows below the board once
# the game is up.
empty_ponds
start_game
wait_for_loop_below_board
first=$pid

FROGPOND_HOME="$home" timeout 60 "$exe" position=660,0 >"$home/out2" 2>"$home/err2"
status=$?
[ "$status" -eq 1 ] || fail "the second copy ended with status $status: $(cat "$home/err2")"
expected="frogpond: cannot start: another copy of the game is running in $home/"
[ "$(cat "$home/err2")" = "$expected" ] || fail "the second copy said: $(cat "$home/err2")"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

"$helper" close "$window" || fail "cannot close the first copy's window"
wait_until_ended "the first copy did not end after its window was closed"
[ "$status" -eq 0 ] || fail "the first copy ended with status $status"

start_game
wait_for_loop_below_board
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the copy started afterwards did not end after its window was closed"
[ "$status" -eq 0 ] || fail "the copy started afterwards ended with status $status"
echo "ok: the second copy refused, the first played on"
