#!/usr/bin/env bash
# The frame around the picture stands over everything, frame after frame: a
# few pixels in from the picture's edges every pixel is the frame's own dark
# green, in the first puzzle, in the front end's grid and full screen, where
# the bars beside the letterboxed picture show the clear colour; the pointer
# shows over it and leaves no trace once gone. The pond
# leaves what the frame's opaque band hides to the frame, and a frame the pond
# paints all over is not cleared first: a slip in either shows here as water,
# leaf or a stale picture at the edge.
#
# A page turn curls the whole picture over the clear colour, edges and all:
# the rim is looked at once the screen has come to rest, which on a busy
# machine may be many seconds after the tap that turned the page.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
# Frames counted: the waits for a still screen follow the game's frames.
FROGPOND_TIMING=1 start_first_puzzle position=0,0
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
wait_for_pond

# The frame's dark green: green leads red and is not behind blue, and it is
# dark (the water is teal and the leaf bright, the clear colour blue-grey).
framed() {
  local r g b
  r=$((16#${1:0:2})); g=$((16#${1:2:2})); b=$((16#${1:4:2}))
  [ "$g" -gt $((r + 10)) ] && [ "$g" -ge "$b" ] && [ "$g" -lt 110 ]
}
# The corners and the middles of the sides of the picture from ($1, $2) to
# ($3, $4), three pixels in, looked at twenty times or more, until a second
# and five frames have passed; $5 names the screen.
rim_is_frame() {
  local x y points=() colours k looks=0 start=$SECONDS from
  for x in $(($1 + 3)) $((($1 + $3) / 2)) $(($3 - 4)); do
    for y in $(($2 + 3)) $((($2 + $4) / 2)) $(($4 - 4)); do
      [ "$x" = $((($1 + $3) / 2)) ] && [ "$y" = $((($2 + $4) / 2)) ] && continue
      points+=("$x" "$y")
    done
  done
  from=$(frames)
  until [ "$looks" -ge 20 ] && [ "$SECONDS" -gt "$start" ] && [ "$(frames)" -ge $((from + 5)) ]; do
    looks=$((looks + 1))
    mapfile -t colours < <("$helper" pixels "$window" "${points[@]}")
    [ "${#colours[@]}" -eq $((${#points[@]} / 2)) ] || fail "$5: cannot read the rim"
    for k in "${!colours[@]}"; do
      framed "${colours[$k]}" ||
        fail "$5: the pixel at (${points[$((2 * k))]}, ${points[$((2 * k + 1))]}) is ${colours[$k]}, not the frame's (look $looks)"
    done
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    [ "$SECONDS" -lt $((start + 60)) ] || fail "$5: the game drew $(($(frames) - from)) frames in a minute, not five"
    sleep 0.05
  done
}
# The pixel at ($1, $2) shows the frame (or not, with "!" before).
frame_at() { framed "$("$helper" pixel "$window" "$1" "$2")"; }
not_frame_at() { ! frame_at "$@"; }
# The game draws its own pointer where the mouse is: kept off the edges.
away() { xdotool mousemove --window "$window" $((width / 2)) $((height * 2 / 3)); }
# Until the whole window holds still (no page turning, no pane coming in),
# and a few frames more: a turn's last frames change little of the picture.
settled() {
  wait_still 0 0 "$width" "$height"
  wait_frames 3 "the game stopped drawing"
}

away
wait_for_score_card
settled
rim_is_frame 0 0 "$width" "$height" "the first puzzle"

# The pointer shows over the frame, and leaves no trace of itself there:
# along the left edge, then away.
middle=$((height / 2))
for y in $((middle - 60)) $((middle - 30)) "$middle"; do
  xdotool mousemove --window "$window" 3 "$y"
  sleep 0.2
done
wait_for 30 "the pointer to show over the frame at (6, $((middle + 6)))" not_frame_at 6 $((middle + 6))
away
for y in $((middle - 54)) $((middle - 24)) $((middle + 6)); do
  wait_for 30 "the frame at (6, $y) once the pointer had gone" frame_at 6 "$y"
done
rim_is_frame 0 0 "$width" "$height" "the first puzzle, the pointer gone"

# Escape turns to the menu, "Back to the pond" to the grid.
read -r mx my < <(pixel_of 3.5 4.1)
xdotool mousemove --window "$window" "$mx" "$my"
xdotool key Escape
wait_for_page middle "Escape opened no menu"
wait_still $(middle_box)
tap_off_page middle "$mx" "$my" 10 "\"Back to the pond\" left the menu up"
away
settled
score_card_up && fail "\"Back to the pond\" stayed on the puzzle"
rim_is_frame 0 0 "$width" "$height" "the grid"

# Full screen: the picture keeps its shape between bars of the clear colour.
screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
[ -n "$screen" ] || fail "cannot read the screen's size"
press_f11_for "$screen"
away
settled
middle=$((height / 2))
# The bar's width: the longest run of the clear colour from the left edge of
# the middle row, found by halving.
bar_to() { [ "$("$helper" count "$window" 0 "$middle" "$1" $((middle + 1)) 10202a)" = "$1" ]; }
low=0
high=$((width / 2))
while [ $((high - low)) -gt 1 ]; do
  if bar_to $(((low + high) / 2)); then low=$(((low + high) / 2)); else high=$(((low + high) / 2)); fi
done
left=$low
[ "$left" -gt 10 ] || fail "full screen shows no bar of the clear colour at its left (picture from $left)"
right=$((width - left))
[ "$("$helper" count "$window" $((right + 2)) 0 "$width" "$height" 10202a)" = $(((width - right - 2) * height)) ] ||
  fail "full screen's right bar is not all the clear colour"
rim_is_frame "$left" 0 "$right" "$height" "full screen"

close_and_end
echo "ok: the frame stands at the picture's edges in the puzzle, the grid and full screen"
