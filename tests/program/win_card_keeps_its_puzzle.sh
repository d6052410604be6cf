#!/usr/bin/env bash
# The win card names the puzzle just solved and the moves it took, also when
# the window changes size while it shows: the next puzzle has loaded behind
# the card by then, and the card laid out again must not take its title, its
# moves (0) or its rating. The first puzzle is solved by dragging its feet,
# the win card opened, and the card's title and figures compared before and
# after the window is made shorter and given its size back.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
start_first_puzzle
wait_for_score_card
xdotool windowraise "$window"
sleep 1.5

# The solution, dragged foot by foot.
steps=$(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/puzzle1000.xml")
previous=""
for step in $steps; do
  if [ -n "$previous" ]; then
    read_move "$previous" "$step"
    drag_cells "$from_x" "$from_y" "$to_x" "$to_y"
    sleep 2.5
  fi
  previous=$step
done

# The win card is on the sunlit page. A slow machine may still be settling
# the last foot when the score card is tapped, which opens the in-game menu
# instead: that is turned back and the tap tried again.
sunlit() {
  local warm=0 x y c k
  for k in 0 1 2 3 4 5 6; do
    read -r x y < <(pixel_of "$k" -3.2)
    c=$("$helper" pixel "$window" "$x" "$y" 2>/dev/null) || continue
    [ $((16#${c:0:2})) -gt $((16#${c:4:2} + 4)) ] && warm=$((warm + 1))
  done
  [ "$warm" -ge 5 ]
}
read -r cx cy < <(pixel_of 6.26 -2.05)
read -r bx by < <(pixel_of 3.5 1.6)
won=0
for _ in $(seq 8); do
  sleep 2
  xdotool mousemove --window "$window" "$cx" "$cy" click 1
  for _ in $(seq 40); do
    sleep 0.2
    sunlit && { won=1; break; }
  done
  [ "$won" -eq 1 ] && break
  for _ in $(seq 100); do
    xdotool mousemove --window "$window" "$bx" "$by" click 1
    sleep 0.3
    score_card_up && break
  done
done
[ "$won" -eq 1 ] || fail "no win card: the page is not the sunlit one"

# The card's title and its moves against par, once the turn is over and the
# next puzzle has loaded behind the card.
read -r tx ty < <(pixel_of 3.5 1.4)
card=$(box_at "$tx" "$ty" $(($(unit) * 6 / 5)))
changed card $card >/dev/null
settled=0
for _ in $(seq 60); do
  sleep 0.5
  [ "$(changed card $card)" -lt 10 ] && { settled=1; break; }
done
[ "$settled" -eq 1 ] || fail "the win card never held still"

xdotool windowsize "$window" "$width" $((height - 22))
sleep 2
xdotool windowsize "$window" "$width" "$height"
for _ in $(seq 100); do
  [ "$("$helper" size "$window")" = "${width}x$height" ] && break
  sleep 0.1
done
until_look card -lt $(($(unit) * $(unit) / 20)) $card ||
  fail "the win card no longer shows the puzzle just solved after the window changed size" \
    "($(changed_since card $card) pixels of its title and figures differ)"

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok"
