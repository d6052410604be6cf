#!/usr/bin/env bash
# A new player's first screen holds still: the tutorial's card over the
# frozen, blurred scene. While nothing moves the game leaves the picture on
# screen as it stands; it must go on showing, come back when the window is
# covered and uncovered, and a tap must still move the tutorial on.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

start_game position=0,0
# The card's cream, low on the screen right of its text, and a cell of the
# blurred leaf above it.
read -r cx cy < <(pixel_of 7.6 9.9)
read -r lx ly < <(pixel_of 0.5 6.5)
pale() {
  local c
  c=$("$helper" pixel "$window" "$cx" "$cy" 2>/dev/null) || return 1
  [ $((16#${c:0:2})) -gt 200 ] && [ $((16#${c:2:2})) -gt 200 ] && [ $((16#${c:4:2})) -gt 170 ]
}
wait_for 120 "the tutorial's card" pale
# The card comes in, and from then on the frame holds still: the look of the
# card and the leaf is kept once it has not changed over a second.
changed card $(box_at "$cx" "$cy" 10) >/dev/null
changed leaf $(box_at "$lx" "$ly" 10) >/dev/null
scene_held() {
  sleep 1
  [ "$(changed card $(box_at "$cx" "$cy" 10))" -eq 0 ] && [ "$(changed leaf $(box_at "$lx" "$ly" 10))" -eq 0 ]
}
wait_for 60 "the tutorial's card and the scene behind it to hold still" scene_held
leaf=$("$helper" pixel "$window" "$lx" "$ly")
# And so it stays, however long the player reads.
sleep 2
pale || fail "the card went while the screen held still"
[ "$("$helper" pixel "$window" "$lx" "$ly")" = "$leaf" ] || fail "the frozen scene changed while it held still"

# Covered and uncovered: the exposure draws the frame again.
"$helper" cover "$window" ff00ff $((lx - 30)) $((ly - 30)) 60 60 || fail "cannot cover the window"
leaf_back() { [ "$("$helper" pixel "$window" "$lx" "$ly")" = "$leaf" ]; }
wait_for 30 "the picture to come back after the window was uncovered (the leaf's $leaf at ($lx, $ly))" leaf_back

# A tap moves the tutorial on: the picture changes.
"$helper" shot "$window" "$home/before.ppm" || fail "cannot read the window"
xdotool mousemove --window "$window" "$cx" "$cy" click 1
moved_on() {
  "$helper" shot "$window" "$home/after.ppm" || fail "cannot read the window"
  ! cmp -s "$home/before.ppm" "$home/after.ppm"
}
wait_for 30 "a change of the picture after a tap on the still card" moved_on
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok: the still card stayed, came back when uncovered and a tap moved the tutorial on"
