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
# Two games are compared, so what differs between games by chance must go
# from the ponds here: the shafts of light, which pulse over the cell out of
# step, and the knobs' looks, one of three drawn for each knob (the landing
# knob alone moved the cell's reading by up to 8 %): one look is kept in
# each of the pond's treatments.
for pond in "$home"/data/pond/*.xml; do
  sed -i '/<layer type="Rays"/,/<\/layer>/d' "$pond"
  awk '/<treatment/ { seen = 0 } /<knob type="drop"/ { if (seen++) next } { print }' "$pond" >"$pond.new" &&
    mv "$pond.new" "$pond"
done
! grep -q 'type="Rays"' "$home"/data/pond/*.xml || fail "cannot take the rays out of the ponds"
[ "$(grep -c '<knob type="drop"' "$home/data/pond/chapter1.xml")" = "$(grep -c '<treatment' "$home/data/pond/chapter1.xml")" ] ||
  fail "cannot keep one look of the knobs"

# The summed brightness of a grid of points over the landing cell.
brightness_now() {
  local x y c dx dy sum=0
  read -r x y < <(pixel_of "$to_x" "$to_y")
  # A cell is a tenth of the width at most: five by five points over it.
  local step=$((width / 50))
  for dy in $(seq -2 2); do
    for dx in $(seq -2 2); do
      c=$("$helper" pixel "$window" $((x + dx * step)) $((y + dy * step))) || fail "cannot read a pixel"
      sum=$((sum + 16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2}))
    done
  done
  echo "$sum"
}
# Whether the ghost darkens what of the landing cell the knob and the frog
# leave in sight.
darker() { [ $(($1 * 100)) -lt $(($2 * 93)) ]; }
# Sets brightness to that sum in a game run with spoonfeed on or off ($1):
# without the hint the brightest look (a page fading in or the fly passing
# only darken the cell), taken once four looks half a second apart have not
# raised it; with the hint the first look the ghost darkens (half a minute
# at most, as the ghost fades in on a loaded machine's frames).
landing_brightness() {
  local mode="$1" look same=0 end
  sed -i "s/spoonfeed=\"[^\"]*\"/spoonfeed=\"$mode\"/" "$home/data/rules.xml"
  grep -q "spoonfeed=\"$mode\"" "$home/data/rules.xml" || fail "cannot set spoonfeed"
  echo '<preferences currentpuzzle="puzzle1000" />' >"$home/preferences.xml"
  start_game
  wait_for_score_card
  brightness=0
  end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    look=$(brightness_now)
    if [ "$mode" = true ]; then
      brightness=$look
      darker "$brightness" "$plain" && break
    elif [ "$look" -gt $((brightness + brightness / 100)) ]; then
      brightness=$look
      same=0
    else
      same=$((same + 1))
      [ "$same" -ge 4 ] && break
    fi
    sleep 0.5
  done
  if [ "$mode" = true ] && [ -n "${FROG_SHOTS:-}" ] && [ -d "$FROG_SHOTS" ]; then
    "$helper" shot "$window" "$FROG_SHOTS/hint_ghost.ppm" || true
  fi
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
}

landing_brightness false
plain=$brightness
[ "$plain" -gt 0 ] || fail "the landing cell reads black without hints"
landing_brightness true
ghost=$brightness
darker "$ghost" "$plain" ||
  fail "no ghost on the landing cell ($to_x, $to_y): brightness $ghost with the hint, $plain without"
echo "ok: the landing cell ($to_x, $to_y) reads $ghost with the ghost, $plain without"
