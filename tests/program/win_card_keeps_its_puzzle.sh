#!/usr/bin/env bash
# The win card names the puzzle just solved and the moves it took, also when
# the window changes size while it shows: the next puzzle has loaded behind
# the card by then, and the card laid out again must not take its title, its
# moves (0) or its rating. The first puzzle is solved by dragging its feet,
# the win card opened, and the card's title and figures compared before and
# after the window is made shorter and given its size back.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

start_first_puzzle_playing
play_solution puzzle1000
# After the win a tap on the board, below the frog, turns to the win card.
read -r bx by < <(pixel_of 3.5 7.5)
tap_for_page "$bx" "$by" "no win card after the win"

# The card's title and its moves against par, once the turn is over and the
# next puzzle has loaded behind the card.
read -r tx ty < <(pixel_of 3.5 1.4)
card=$(box_at "$tx" "$ty" $(($(unit) * 6 / 5)))
changed card $card >/dev/null
card_held() { sleep 0.5; [ "$(changed card $card)" -lt 10 ]; }
wait_for 60 "the win card to hold still" card_held

# Shorter, until the game has drawn a few frames at that size; then its own
# size back.
sized() { [ "$("$helper" size "$window")" = "$1" ]; }
xdotool windowsize "$window" "$width" $((height - 22))
wait_for 30 "the window at ${width}x$((height - 22))" sized "${width}x$((height - 22))"
wait_frames 5 "the game drew nothing at the shorter size"
xdotool windowsize "$window" "$width" "$height"
wait_for 30 "the window at ${width}x$height again" sized "${width}x$height"
until_look card -lt $(($(unit) * $(unit) / 20)) $card ||
  fail "the win card no longer shows the puzzle just solved after the window changed size" \
    "($(changed_since card $card) pixels of its title and figures differ)"

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok"
