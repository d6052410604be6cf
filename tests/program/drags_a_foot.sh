#!/usr/bin/env bash
# A player's first move: the game opens on the first puzzle, a real pointer
# (XTEST, through xdotool) presses on the foot that the puzzle's solution
# moves first, drags it to that step's cell and lets go; closed, the game has
# saved the move in "currenthistory".
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

read_first_move

# With empty ponds the game draws nothing over the frame's clear colour,
# which the wait for the loop below reads.
empty_ponds

# Left of the other tests' windows and above the one low on the screen.
start_game

wait_for_loop_below_board

drag_first_foot

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
[ "$status" -eq 0 ] || fail "expected status 0, got $status"
saved=$(sed -n 's|.*currenthistory="\([^"]*\)".*|\1|p' "$home/preferences.xml")
[ "$saved" = "$home_pose,$first_step" ] ||
  fail "foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y): saved history is \"$saved\", expected \"$home_pose,$first_step\""
echo "ok: foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y); saved $saved"
