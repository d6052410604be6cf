#!/usr/bin/env bash
# An undo pressed the moment a dragged foot is let go, before it has landed
# on its knob: it takes back that move alone. It once took back the move
# before it, and the foot still on its way was dropped too: two moves gone
# for one undo. The first puzzle's first move is made, then its second
# dragged and let go with an undo key in the same breath, once with ctrl+z
# and once with the left arrow; each time the history the game saves must
# hold the first move. Last the second move is let go with ctrl+q: the game
# quits before the foot lands, and the history it saves must hold that move.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

mapfile -t stances < <(solution puzzle1000)
[ "${#stances[@]}" -ge 3 ] || fail "cannot read the first puzzle's solution"
start_first_puzzle_playing
step "${stances[0]}" "${stances[1]}" || fail "the first move was not made"

f=$(foot_between "${stances[1]}" "${stances[2]}")
read -r x0 y0 < <(pixel_of $(cell_of "${stances[1]}" "$f"))
read -r x1 y1 < <(pixel_of $(cell_of "${stances[2]}" "$f"))
for key in ctrl+z Left; do
  press_and_draw "$x0" "$y0" "$x1" "$y1" 15 15 0.03
  sleep 0.2
  # One xdotool: the key follows the release within the same frame or so.
  xdotool mouseup 1 key "$key"
  # The undone foot walks back and the frog settles.
  wait_frames 40 "the game stopped drawing after the undo"
  saved_now
  [ "$(saved currenthistory)" = "${stances[0]},${stances[1]}" ] ||
    { shot "after_$key"; fail "$key at the release left the history \"$(saved currenthistory)\", not the first move"; }
done
# Quit at the release: the game's last save comes before the foot would
# have landed, and must hold its move all the same.
press_and_draw "$x0" "$y0" "$x1" "$y1" 15 15 0.03
sleep 0.2
xdotool mouseup 1 key ctrl+q
wait_until_ended "ctrl+q did not end the game"
[ "$status" -eq 0 ] || fail "ctrl+q: expected status 0, got $status"
[ "$(saved currenthistory)" = "${stances[0]},${stances[1]},${stances[2]}" ] ||
  fail "ctrl+q at the release left the history \"$(saved currenthistory)\", without the move just made"
echo "ok: an undo at the release of a foot took back that move alone, and a quit kept it"
