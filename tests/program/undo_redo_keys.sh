#!/usr/bin/env bash
# Undo and redo from the keyboard: a foot of the first puzzle is dragged one
# step of its solution with the real pointer, then keys are pressed and the
# game is closed; the history it saves on the way out shows what they did.
# Three runs from a fresh start: ctrl+z takes the move back, ctrl+z and
# ctrl+y take it back and make it again, and the left arrow takes it back.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

read_first_move

# With empty ponds and an empty in-game pane the game draws nothing over the
# frame's clear colour, which the wait for the loop below reads.
empty_ponds
echo "<pane />" >"$home/data/ui/ingame.xml"

# One run: start, drag the foot, press the keys, close; the saved history
# must be $1.
run() {
  local expected="$1"
  shift
  rm -f "$home/preferences.xml"
  # Left of the other tests' windows and above the one low on the screen.
  start_game

  wait_for_loop_below_board

  drag_first_foot

  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "expected status 0, got $status"
  [ -s "$home/err" ] && fail "the program said something on stderr"
  local saved
  saved=$(sed -n 's|.*currenthistory="\([^"]*\)".*|\1|p' "$home/preferences.xml")
  [ "$saved" = "$expected" ] || fail "after the keys $*: saved history is \"$saved\", expected \"$expected\""
}

run "$home_pose" ctrl+z
run "$home_pose,$first_step" ctrl+z ctrl+y
run "$home_pose" Left
echo "ok: ctrl+z undid the dragged move, ctrl+y redid it and the left arrow undid it"
