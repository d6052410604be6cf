#!/usr/bin/env bash
# A player quick to leave a won puzzle: Escape at once for the win menu and
# "Hop on" before the petals fly. The petals come a while after the win
# (here made 5 s, so that even a slow game has moved on by then); they must
# not come over the next puzzle, where they once froze its scene and took
# its first press for a call for the menu. The second puzzle's first move is
# then dragged once that time has passed: it must be made, with no page up.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

sed -i 's|<petals throwdelay="[^"]*"|<petals throwdelay="5"|' "$home/data/rules.xml"
grep -q '<petals throwdelay="5"' "$home/data/rules.xml" || fail "cannot put the petals off"
mapfile -t second < <(solution puzzle1001)
[ "${#second[@]}" -ge 2 ] || fail "cannot read the second puzzle's solution"

start_first_puzzle_playing
play_solution puzzle1000
# The game stores a win at once; Escape before it has taken the last move
# (a figure that throbbed can look like one made) opens the in-game menu.
won_stored() { grep -q 'puzzle1000="' "$home/preferences.xml" 2>/dev/null; }
wait_for 30 "the win of the first puzzle stored" won_stored
won=$SECONDS
won_frames=$(frames)
xdotool key Escape
wait_for_page middle "Escape on the won puzzle opened no win menu"
tap_off_page middle $((width / 2)) $((height / 2)) 10 "\"Hop on\" did not turn the win menu away"
wait_for_score_card
[ $((SECONDS - won)) -lt 5 ] || echo "note: the second puzzle came only $((SECONDS - won)) s after the win"
# Past the petals' time, and some frames more for them to have shown: the
# game's clock steps a tenth of a second a frame at most, so a slow game
# is past it only after sixty frames.
while [ $((SECONDS - won)) -le 6 ]; do sleep 0.5; done
while [ "$(frames)" -lt $((won_frames + 60)) ]; do wait_frames 10 "the game stopped drawing on the second puzzle"; done
wait_frames 10 "the game stopped drawing on the second puzzle"
shot second_puzzle
step "${second[0]}" "${second[1]}" || fail "the second puzzle's first drag made no move"
[ "$(pale $(middle_box))" -lt $(($(area $(middle_box)) / 8)) ] ||
  fail "a page came up over the second puzzle at its first drag"
saved_now
[ "$(saved currentpuzzle)" = puzzle1001 ] && [ "$(saved currenthistory)" = "${second[0]},${second[1]}" ] ||
  fail "the first drag on the second puzzle was not kept: $(saved currentpuzzle) \"$(saved currenthistory)\""
echo "ok: no petals over the next puzzle after a quick \"Hop on\"; its first drag was a move"
