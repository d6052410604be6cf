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
shown=0
for _ in $(seq 600); do
  pale && { shown=1; break; }
  kill -0 "$pid" 2>/dev/null || fail "the program ended before the tutorial showed"
  sleep 0.1
done
[ "$shown" -eq 1 ] || fail "the tutorial's card never showed"
# The card has come in; from here the frame holds still.
sleep 2
leaf=$("$helper" pixel "$window" "$lx" "$ly")
sleep 2
pale || fail "the card went while the screen held still"
[ "$("$helper" pixel "$window" "$lx" "$ly")" = "$leaf" ] || fail "the frozen scene changed while it held still"

# Covered and uncovered: the exposure draws the frame again.
"$helper" cover "$window" ff00ff $((lx - 30)) $((ly - 30)) 60 60 || fail "cannot cover the window"
back=""
for _ in $(seq 50); do
  back=$("$helper" pixel "$window" "$lx" "$ly")
  [ "$back" = "$leaf" ] && break
  sleep 0.1
done
[ "$back" = "$leaf" ] || fail "the picture did not come back after the window was uncovered (shows $back)"

# A tap moves the tutorial on: the picture changes.
"$helper" shot "$window" "$home/before.ppm" || fail "cannot read the window"
xdotool mousemove --window "$window" "$cx" "$cy" click 1
changed=0
for _ in $(seq 50); do
  sleep 0.1
  "$helper" shot "$window" "$home/after.ppm" || fail "cannot read the window"
  cmp -s "$home/before.ppm" "$home/after.ppm" || { changed=1; break; }
done
[ "$changed" -eq 1 ] || fail "a tap on the still card changed nothing"
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok: the still card stayed, came back when uncovered and a tap moved the tutorial on"
