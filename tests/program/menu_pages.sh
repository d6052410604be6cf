#!/usr/bin/env bash
# The pages the game turns to, as a player meets them: Escape turns the first
# puzzle over to its in-game menu, the first puzzle solved by dragging its
# feet and its menu tapped turns to the win menu, and "Back to the pond" and
# a pad of the grid open a puzzle's card. Each page must stand on its own
# page, not on the bare clear colour, and the menus must show the daisy that
# rates the puzzle. Screenshots of each page are left in $FROG_SHOTS when
# that names a folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
# Frames counted: the waits for a screen at rest follow the game's frames.
FROGPOND_TIMING=1 start_first_puzzle
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

shot() {
  [ -n "${FROG_SHOTS:-}" ] && [ -d "$FROG_SHOTS" ] && "$helper" shot "$window" "$FROG_SHOTS/$1.ppm"
  return 0
}
colour() { "$helper" pixel "$window" "$1" "$2" 2>/dev/null; }
# True when the pixel is pale and neutral or lilac: a daisy's petal rather
# than the cream card (whose blue falls well short of its red) or the page.
petal() {
  local c r g b
  c=$(colour "$1" "$2") || return 1
  r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
  [ "$r" -gt 190 ] && [ "$g" -gt 180 ] && [ "$b" -gt 200 ] && [ $((b + 8)) -ge "$r" ]
}
# Waits (half a minute at most) until the pixel at board cell ($1, $2) is
# no longer the clear colour and holds green in it: a page, not the bare
# background.
page_at() {
  local x y c end=$((SECONDS + 30))
  read -r x y < <(pixel_of "$1" "$2")
  while [ "$SECONDS" -lt "$end" ]; do
    c=$(colour "$x" "$y") || true
    if [ -n "$c" ] && [ "$c" != 10202a ] && [ $((16#${c:2:2})) -gt $((16#${c:0:2})) ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "pixel at cell ($1, $2) is $c"
  return 1
}
# The band of cells at row $1 lies on the sunlit page of the win: most of
# its pixels warmer (more red than blue) than the pond page's.
sunlit_band() {
  local warm=0 x y c k
  for k in 0 1 2 3 4 5 6; do
    read -r x y < <(pixel_of "$k" "$1")
    c=$(colour "$x" "$y") || continue
    [ $((16#${c:0:2})) -gt $((16#${c:4:2} + 4)) ] && warm=$((warm + 1))
  done
  [ "$warm" -ge 5 ]
}
# Within twenty seconds, some pixel of the square of cells centred on ($1,
# $2), $3 cells across, is a petal.
daisy_near() {
  local dx dy x y end=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$end" ]; do
    for dy in -4 -2 0 2 4; do
      for dx in -4 -2 0 2 4; do
        read -r x y < <(pixel_of "$(awk -v c="$1" -v d="$dx" -v s="$3" 'BEGIN { print c + d * s / 10 }')" \
          "$(awk -v c="$2" -v d="$dy" -v s="$3" 'BEGIN { print c + d * s / 10 }')")
        petal "$x" "$y" && return 0
      done
    done
    sleep 0.5
  done
  return 1
}
# Playing once the score card shows its pale menu button.
wait_for_score_card
# The score card's menu button.
read -r cx cy < <(pixel_of 6.26 -2.05)
xdotool windowraise "$window"

# The in-game menu, with a move made so the daisy has a score to show.
read_first_move
drag_first_foot
read -r mx my < <(pixel_of 3.5 -3)
xdotool mousemove --window "$window" "$mx" "$my"
sleep 0.3
xdotool key Escape
page_at 3.5 -3.2 || fail "the in-game menu stands on the bare background above its card"
page_at 3.5 10.2 || fail "the in-game menu stands on the bare background below its card"
sunlit_band -3.2 && fail "the in-game menu stands on the win's page"
wait_still $(middle_box)
shot ingame
daisy_near 1.75 6.2 1 || fail "the in-game menu shows no daisy"

# Back to the puzzle from a menu: "Back to the puzzle", then wait until the
# page has turned away and the score card's pale menu button shows again.
back_to_puzzle() {
  local bx by next=0 end=$((SECONDS + 60))
  read -r bx by < <(pixel_of 3.5 1.6)
  while [ "$SECONDS" -lt "$end" ]; do
    # Tapped again now and then: a tap while the page still turns is held.
    [ "$SECONDS" -ge "$next" ] && { xdotool mousemove --window "$window" "$bx" "$by" click 1; next=$((SECONDS + 3)); }
    sleep 0.1
    score_card_up && return 0
  done
  fail "the menu's page never turned back to the puzzle (waited 60 s for the score card)"
}

# The rest of the solution, dragged foot by foot, each move waited for on
# the moves figure.
back_to_puzzle
steps=$(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/puzzle1000.xml")
previous=""
n=0
for step in $steps; do
  n=$((n + 1))
  if [ "$n" -gt 2 ]; then
    for k in 0 1 2 3; do
      if [ "${previous:$((6 - 2 * k)):2}" != "${step:$((6 - 2 * k)):2}" ]; then
        moves_settled
        drag_cells "${previous:$((7 - 2 * k)):1}" "${previous:$((6 - 2 * k)):1}" \
          "${step:$((7 - 2 * k)):1}" "${step:$((6 - 2 * k)):1}"
        moves_changed || fail "move $((n - 1)) of the solution made no move"
      fi
    done
  fi
  previous=$step
done
# The menu on the score card turns to the win's page once the last move is
# in; a slow machine may still be settling the foot, so the in-game menu is
# turned back and the tap tried again.
won=0
for _ in $(seq 8); do
  moves_settled
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  wait_for_page middle "the score card's menu turned to no page"
  wait_still $(middle_box)
  sunlit_band -3.2 && { won=1; break; }
  back_to_puzzle
done
[ "$won" -eq 1 ] || fail "no win menu: the page is not the sunlit one"
page_at 3.5 10.2 || fail "the win menu stands on the bare background below its card"
shot wingame
daisy_near 1.85 6.5 1 || fail "the win menu shows no daisy"

# Back to the pond, and the card of the tenth pad.
read -r lx ly < <(pixel_of 3.5 4.8)
tap_off_page middle "$lx" "$ly" 10 "\"Back to the pond\" left the win menu up"
inner="$((width / 10)) $((height / 10)) $((width * 9 / 10)) $((height * 9 / 10))"
wait_still $inner
shot pond
read -r px py < <(pixel_of 4.225 -0.05)
tap_for_page "$px" "$py" "the tenth pad opened no card"
page_at 3.5 -3.2 || fail "the puzzle's card stands on the bare background"
shot puzzlecard

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok"
