#!/usr/bin/env bash
# A player's first move: the game opens on the first puzzle, a real pointer
# (XTEST, through xdotool) presses on the foot that the puzzle's solution
# moves first, drags it to that step's cell and lets go; closed, the game has
# saved the move in "currenthistory". Before that the same foot is held still
# (the pond lights the cells it may land on, and with empty ponds nothing
# shows there), let go where it stands, then carried off the board and let
# go over the score card's "Menu": that is no tap on the menu, and no move;
# nor is a swipe across the card that ends on "Menu".
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
without_tutorials

read_first_move

# With empty ponds the game draws nothing over the frame's clear colour,
# which the wait for the loop below reads.
empty_ponds

# Left of the other tests' windows and above the one low on the screen.
start_game

wait_for_loop_below_board

moves_settled
read -r mx my < <(pixel_of 6.26 -2.05)
read -r fx fy < <(pixel_of "$from_x" "$from_y")
read -r tx ty < <(pixel_of "$to_x" "$to_y")
step_box=$(box_at "$tx" "$ty" $(($(unit) / 5)))
clear_before=$("$helper" count "$window" $step_box 10202a 6) || fail "cannot read the step's cell"
xdotool mousemove --window "$window" "$fx" "$fy" sleep 0.2 mousedown 1
for _ in $(seq 8); do
  sleep 0.25
  clear_now=$("$helper" count "$window" $step_box 10202a 6) || fail "cannot read the step's cell"
  [ "$clear_now" -ge "$clear_before" ] || {
    xdotool mouseup 1
    fail "foot $foot held: $((clear_before - clear_now)) pixels drawn over the empty pond at its step's cell ($to_x, $to_y)"
  }
done
xdotool mouseup 1
press_and_draw "$fx" "$fy" "$mx" "$my" 20 20 0.03
sleep 0.2
xdotool mouseup 1
! page_comes middle 2 || fail "foot $foot let go over the score card's menu button opened the menu"
# Nor is a swipe that goes down on the card's moves figure and ends on "Menu".
read -r sx sy < <(pixel_of 0.6 -2.05)
press_and_draw "$sx" "$sy" "$mx" "$my" 12 12 0.01
xdotool mouseup 1
! page_comes middle 2 || fail "a swipe across the score card that ended on its menu button opened the menu"
# The pointer off the button, where the checks of the score card look.
read -r ax ay < <(pixel_of 3.5 9.5)
xdotool mousemove --window "$window" "$ax" "$ay"

drag_first_foot

close_and_end
saved=$(sed -n 's|.*currenthistory="\([^"]*\)".*|\1|p' "$home/preferences.xml")
[ "$saved" = "$home_pose,$first_step" ] ||
  fail "foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y): saved history is \"$saved\", expected \"$home_pose,$first_step\""
echo "ok: foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y); saved $saved"
