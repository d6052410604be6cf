#!/usr/bin/env bash
# Turning the screen and quitting from the keyboard: ctrl and an arrow turn
# the picture so the top of the game points that way (sideways, the portrait
# window shows it across its middle, with the clear colour above and below),
# ctrl and up turns it back, and ctrl+q ends the game normally.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

start_game position=0,0

# Waits (a minute at most) until the pixel a tenth of the way down the middle
# is (1: "clear") or is not (1: "drawn") the clear colour, pressing the keys
# $3 again every time: keys pressed while the game still loads are dropped,
# and asking again for the orientation a turn heads to changes nothing.
wait_top() {
  local colour=""
  limit_at=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    [ -n "${3:-}" ] && xdotool key "$3"
    colour=$("$helper" pixel "$window" $((width / 2)) $((height / 10))) || fail "cannot read a pixel"
    if [ "$1" = clear ]; then [ "$colour" = 10202a ] && return 0; else [ "$colour" != 10202a ] && [ "$colour" != 000000 ] && return 0; fi
    sleep 0.2
  done
  fail "$2 (the pixel is $colour)"
}

# Upright, the pond fills the window's top.
wait_top drawn "the pond never showed at the window's top"
xdotool mousemove $((width / 2)) $((height / 2))
wait_top clear "the screen did not turn sideways" ctrl+Left
wait_top drawn "the screen did not turn back upright" ctrl+Up

xdotool key ctrl+q
wait_until_ended "the program did not end on ctrl+q"
[ "$status" -eq 0 ] || fail "expected status 0, got $status"
[ -s "$home/err" ] && fail "the program said something on stderr"
echo "ok: ctrl+left turned the screen sideways, ctrl+up back, and ctrl+q ended the game"
