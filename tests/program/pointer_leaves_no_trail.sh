#!/usr/bin/env bash
# The pointer crossing the pond leaves nothing behind: the water it passed
# over looks as it did before it came. On a software GL the window keeps its
# back buffer and the pond's picture is shown again only where something was
# drawn over it since the last frame; a draw left uncounted would leave its
# last picture standing there.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

without_tutorials
straight_to_puzzle puzzle1000
start_playing position=0,0
wait_for_score_card

# Open water below the leaf, left of the middle; the pointer rests far off
# on the frame's right edge between looks.
read -r wx wy < <(pixel_of 0.4 9.3)
water=$(box_at "$wx" "$wy" $(($(unit) / 2)))
away() { xdotool mousemove --window "$window" $((width - 4)) $((height / 2)); }
# Keeps the water's look once it holds still over a few frames.
keep_still_water() {
  limit_at=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    changed water $water >/dev/null
    wait_frames 6 "the game stopped drawing"
    [ "$(changed_since water $water)" -lt 4 ] && return 0
  done
  fail "the water never held still"
}

# A petal may drift through between two looks: a trail stays in every try.
for try in 1 2 3; do
  away
  wait_frames 4 "the game stopped drawing"
  keep_still_water
  for dx in -20 0 20; do
    xdotool mousemove --window "$window" $((wx + dx)) "$wy"
    wait_frames 3 "the game stopped drawing"
  done
  [ "$(changed_since water $water)" -gt 100 ] || fail "the pointer did not show over the water"
  away
  wait_frames 4 "the game stopped drawing"
  left=$(changed_since water $water)
  [ "$left" -lt 20 ] && { echo "ok: the water looks as before once the pointer left it"; exit 0; }
  echo "try $try: $left pixels of the water differ from before the pointer came"
done
shot trail
fail "the pointer left a trail over the water"
