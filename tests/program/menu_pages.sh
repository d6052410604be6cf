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
start_first_puzzle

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
# Waits until the pixel at board cell ($1, $2) is no longer the clear colour
# and holds green in it: a page, not the bare background.
page_at() {
  local x y c
  read -r x y < <(pixel_of "$1" "$2")
  for _ in $(seq 100); do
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
# Within ten seconds, some pixel of the square of cells centred on ($1, $2),
# $3 cells across, is a petal.
daisy_near() {
  local dx dy x y
  for _ in $(seq 20); do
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
sleep 1.5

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
sleep 1
shot ingame
daisy_near 1.75 6.2 1 || fail "the in-game menu shows no daisy"

# Back to the puzzle from a menu: "Back to the puzzle", then wait until the
# page has turned away and the score card's pale menu button shows again.
back_to_puzzle() {
  local bx by i
  read -r bx by < <(pixel_of 3.5 1.6)
  for i in $(seq 300); do
    # Tapped again now and then: a tap while the page still turns is held.
    [ $((i % 30)) -eq 1 ] && xdotool mousemove --window "$window" "$bx" "$by" click 1
    sleep 0.1
    score_card_up && return 0
  done
  fail "the menu's page never turned back to the puzzle"
}

# The rest of the solution, dragged foot by foot.
back_to_puzzle
sleep 1
steps=$(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/puzzle1000.xml")
previous=""
n=0
for step in $steps; do
  n=$((n + 1))
  if [ "$n" -gt 2 ]; then
    for k in 0 1 2 3; do
      if [ "${previous:$((6 - 2 * k)):2}" != "${step:$((6 - 2 * k)):2}" ]; then
        drag_cells "${previous:$((7 - 2 * k)):1}" "${previous:$((6 - 2 * k)):1}" \
          "${step:$((7 - 2 * k)):1}" "${step:$((6 - 2 * k)):1}"
        sleep 2.5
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
  sleep 2
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  for _ in $(seq 40); do
    sleep 0.2
    sunlit_band -3.2 && { won=1; break; }
  done
  [ "$won" -eq 1 ] && break
  back_to_puzzle
done
[ "$won" -eq 1 ] || fail "no win menu: the page is not the sunlit one"
page_at 3.5 10.2 || fail "the win menu stands on the bare background below its card"
sleep 1
shot wingame
daisy_near 1.85 6.5 1 || fail "the win menu shows no daisy"

# Back to the pond, and the card of the tenth pad.
read -r lx ly < <(pixel_of 3.5 4.8)
xdotool mousemove --window "$window" "$lx" "$ly" click 1
sleep 4
shot pond
read -r px py < <(pixel_of 4.225 -0.05)
xdotool mousemove --window "$window" "$px" "$py" click 1
sleep 1.5
page_at 3.5 -3.2 || fail "the puzzle's card stands on the bare background"
shot puzzlecard

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok"
