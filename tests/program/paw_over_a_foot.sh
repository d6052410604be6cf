#!/usr/bin/env bash
# The pointer turns into the paw over a foot the player may take, before any
# press: the mouse rests on the foot that the first puzzle's solution moves
# first, then on a cell far from every foot. The arrow's tip is its hot spot,
# so it lies right of and below the point; the paw is held at its middle and
# reaches up and left of it too. Empty ponds keep the picture around the foot
# still.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"
read_first_move
empty_ponds
start_game
wait_for_loop_below_board

read -r fx fy < <(pixel_of "$from_x" "$from_y")
read -r ax ay < <(pixel_of 3.5 9.5)
# Up and left of the foot's point, where the arrow never reaches: kept with
# the mouse away, then compared as the mouse rests on the foot and leaves.
r=$(($(unit) / 3))
beside="$((fx - r)) $((fy - r)) $((fx - 4)) $((fy - 4))"
xdotool mousemove --window "$window" "$ax" "$ay"
# The board may still be coming in on a slow machine: the look is kept only
# once the score card is up and the box has held still for half a second.
wait_for_score_card
changed beside $beside >/dev/null
end=$((SECONDS + 30))
while sleep 0.5; [ "$(changed beside $beside)" -gt 2 ]; do
  [ "$SECONDS" -lt "$end" ] || fail "the board beside foot $foot never held still"
done
xdotool mousemove --window "$window" "$fx" "$fy"
until_look beside -gt $((r * r / 8)) $beside ||
  fail "over foot $foot at ($from_x, $from_y) the pointer did not turn into the paw ($(changed_since beside $beside) pixels changed)"
over=$(changed_since beside $beside)
xdotool mousemove --window "$window" "$ax" "$ay"
until_look beside -lt $((r * r / 40)) $beside ||
  fail "the paw stayed once the mouse had left the foot ($(changed_since beside $beside) pixels)"

close_and_end
echo "ok: the paw over foot $foot ($over pixels changed up and left of the point), gone once the mouse left"
