#!/usr/bin/env bash
# The screen turned while the first puzzle's tutorial holds the pond frozen
# and blurred behind its page: the page turns with the pond, and sideways the
# pond and the page still show across the middle of the window (not a black
# picture), and so they do once the screen is turned upright again.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
start_game
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

# Black pixels in the middle of the window, where the turned picture lies
# whichever way the screen stands.
black_in_middle() { "$helper" count "$window" $((width / 4)) $((height * 2 / 5)) $((width * 3 / 4)) $((height * 3 / 5)) 000000 8; }
middle_area=$(((width / 2) * (height / 5)))

# The colour a tenth of the way down the middle: the clear colour while the
# screen stands sideways, the picture upright.
top() { "$helper" pixel "$window" $((width / 2)) $((height / 10)) 2>/dev/null; }
# Waits (30 s at most) for the turn asked for by ctrl+$1 to be over (the top
# pixel $2: "clear" or "drawn"), then for the middle to show the picture.
# Turning sideways, the top clears while the picture turns; by then the page
# has turned with the pond, away from the bottom of the window where it stood
# upright.
turn() {
  local c="" black=0 bottom left
  xdotool key "ctrl+$1"
  limit_at=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    c=$(top)
    if [ "$2" = clear ]; then [ "$c" = 10202a ] && break; else [ "$c" != 10202a ] && [ "$c" != 000000 ] && break; fi
    sleep 0.1
  done
  if [ "$2" = clear ]; then
    bottom="0 $((height * 4 / 5)) $width $((height * 19 / 20))"
    left=$(pale $bottom)
    [ "$left" -lt $(($(area $bottom) / 10)) ] || { shot tutorial_page_upright; fail "the tutorial's page stood upright at the bottom while the screen turned ($left pale pixels)"; }
  fi
  limit_at=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    black=$(black_in_middle)
    [ "$black" -lt $((middle_area / 10)) ] && { shot "tutorial_turned_$1"; return 0; }
    sleep 0.2
  done
  shot "tutorial_turned_$1"
  fail "after ctrl+$1 the middle stays black ($black of $middle_area pixels)"
}

wait_for_page lower "the tutorial's first page never showed"
shot tutorial_upright
xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
turn Left clear
turn Up drawn
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok: the tutorial's frozen pond turned with the screen"
