#!/usr/bin/env bash
# The hint's ghost: with the hint following every move ("hints/spoonfeed"),
# the first puzzle opens with the frog's shadow standing in the solution's
# first stance: about the cell that stance's moved foot lands on (the knob
# there covers the middle) the board is darker than in the same game
# without hints. A screenshot of it is kept in $FROG_SHOTS when
# that names a folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
without_tutorials
read_first_move
straight_to_puzzle

# Sets brightness to the summed brightness of a grid of points over the
# landing cell, in a game run with spoonfeed on or off ($1).
landing_brightness() {
  local mode="$1" x y c d dx dy
  sed -i "s/spoonfeed=\"[^\"]*\"/spoonfeed=\"$mode\"/" "$home/data/rules.xml"
  grep -q "spoonfeed=\"$mode\"" "$home/data/rules.xml" || fail "cannot set spoonfeed"
  echo '<preferences currentpuzzle="puzzle1000" />' >"$home/preferences.xml"
  start_game
  wait_for_score_card
  sleep 2
  brightness=0
  read -r x y < <(pixel_of "$to_x" "$to_y")
  # A cell is a tenth of the width at most: five by five points over it.
  local step=$((width / 50))
  for dy in $(seq -2 2); do
    for dx in $(seq -2 2); do
      c=$("$helper" pixel "$window" $((x + dx * step)) $((y + dy * step))) || fail "cannot read a pixel"
      brightness=$((brightness + 16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2}))
    done
  done
  if [ "$mode" = true ] && [ -n "${FROG_SHOTS:-}" ] && [ -d "$FROG_SHOTS" ]; then
    "$helper" shot "$window" "$FROG_SHOTS/hint_ghost.ppm" || true
  fi
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
}

landing_brightness false
plain=$brightness
landing_brightness true
ghost=$brightness
[ "$plain" -gt 0 ] || fail "the landing cell reads black without hints"
# The ghost darkens what of it the knob and the frog leave in sight.
[ $((ghost * 100)) -lt $((plain * 93)) ] ||
  fail "no ghost on the landing cell ($to_x, $to_y): brightness $ghost with the hint, $plain without"
echo "ok: the landing cell ($to_x, $to_y) reads $ghost with the ghost, $plain without"
