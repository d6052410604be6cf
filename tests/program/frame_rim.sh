#!/usr/bin/env bash
# The frame around the picture stands over everything, frame after frame: a
# few pixels in from the picture's edges every pixel is the frame's own dark
# green, in the first puzzle, in the front end's grid and full screen, where
# the bars beside the letterboxed picture show the clear colour; the pointer
# shows over it and leaves no trace once gone. The pond
# leaves what the frame's opaque band hides to the frame, and a frame the pond
# paints all over is not cleared first: a slip in either shows here as water,
# leaf or a stale picture at the edge.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
start_first_puzzle position=0,0
wait_for_pond

colour=""
# The frame's dark green: green leads red and is not behind blue, and it is
# dark (the water is teal and the leaf bright, the clear colour blue-grey).
framed() {
  local r g b
  colour=$("$helper" pixel "$window" "$1" "$2" 2>/dev/null) || return 1
  r=$((16#${colour:0:2})); g=$((16#${colour:2:2})); b=$((16#${colour:4:2}))
  [ "$g" -gt $((r + 10)) ] && [ "$g" -ge "$b" ] && [ "$g" -lt 110 ]
}
# The corners and the middles of the sides of the picture from ($1, $2) to
# ($3, $4), three pixels in, looked at twenty times in a second.
rim_is_frame() {
  local x y
  for _ in $(seq 20); do
    for x in $(($1 + 3)) $((($1 + $3) / 2)) $(($3 - 4)); do
      for y in $(($2 + 3)) $((($2 + $4) / 2)) $(($4 - 4)); do
        [ "$x" = $((($1 + $3) / 2)) ] && [ "$y" = $((($2 + $4) / 2)) ] && continue
        framed "$x" "$y" || fail "$5: the pixel at ($x, $y) is $colour, not the frame's"
      done
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.05
  done
}
# The game draws its own pointer where the mouse is: kept off the edges.
away() { xdotool mousemove --window "$window" $((width / 2)) $((height * 2 / 3)); }

away
sleep 1
rim_is_frame 0 0 "$width" "$height" "the first puzzle"

# The pointer shows over the frame, and leaves no trace of itself there:
# along the left edge, then away.
middle=$((height / 2))
for y in $((middle - 60)) $((middle - 30)) "$middle"; do
  xdotool mousemove --window "$window" 3 "$y"
  sleep 0.2
done
sleep 0.3
framed 6 $((middle + 6)) && fail "the pointer does not show over the frame: $colour at (6, $((middle + 6)))"
away
sleep 0.5
for y in $((middle - 54)) $((middle - 24)) $((middle + 6)); do
  framed 6 "$y" || fail "the pointer left a trace on the frame: $colour at (6, $y)"
done
rim_is_frame 0 0 "$width" "$height" "the first puzzle, the pointer gone"

# Escape turns to the menu, "Back to the pond" to the grid.
read -r mx my < <(pixel_of 3.5 4.1)
xdotool mousemove --window "$window" "$mx" "$my"
sleep 0.3
xdotool key Escape
sleep 2
xdotool mousemove --window "$window" "$mx" "$my" click 1
away
sleep 3
rim_is_frame 0 0 "$width" "$height" "the grid"

# Full screen: the picture keeps its shape between bars of the clear colour.
screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
[ -n "$screen" ] || fail "cannot read the screen's size"
press_f11_for "$screen"
away
sleep 2
middle=$((height / 2))
left=""
for x in $(seq 0 $((width / 2))); do
  [ "$("$helper" pixel "$window" "$x" "$middle")" = 10202a ] || { left=$x; break; }
done
[ -n "$left" ] && [ "$left" -gt 10 ] || fail "full screen shows no bar of the clear colour at its left (picture from $left)"
right=$((width - left))
[ "$("$helper" count "$window" $((right + 2)) 0 "$width" "$height" 10202a)" = $(((width - right - 2) * height)) ] ||
  fail "full screen's right bar is not all the clear colour"
rim_is_frame "$left" 0 "$right" "$height" "full screen"

close_and_end
echo "ok: the frame stands at the picture's edges in the puzzle, the grid and full screen"
