#!/usr/bin/env bash
# The win menu opened by a tap on the won board leads on to the next puzzle.
# The board opens that menu on the press, so the release of the same tap
# comes while the menu's page is still turning in; a tap on the frog lands
# that release where the page's "Hop on" lies. The page must not take it: it
# once did, which dropped the loading of the next puzzle, and "Hop on" then
# turned back to the puzzle just won. Here the first puzzle is solved with
# the real pointer, the menu opened by such a tap and "Hop on" tapped; the
# game, made to save by hiding its window, must be on the second puzzle,
# unsolved, at its start (a won puzzle saves no history).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

start_first_puzzle_playing
next_home=$(sed -n 's|.*<home pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/puzzle1001.xml")
[ -n "$next_home" ] || fail "cannot read the second puzzle's start"

play_solution puzzle1000
# "Hop on" on the win menu (data/ui/wingame.xml), over the middle of the
# board where the won frog sits.
read -r hx hy < <(pixel_of 3.5 3.5)
xdotool windowraise "$window"
# The board opens the menu once the win's petals fly: a tap before that is
# tapped again.
tap_for_page "$hx" "$hy" "a tap on the won board opened no win menu"
shot win_menu
tap_off_page middle "$hx" "$hy" 10 "\"Hop on\" did not turn the win menu away"
wait_for_score_card
shot hopped_on

saved_now
[ "$(saved currentpuzzle)" = puzzle1001 ] || fail "not on the second puzzle: $(saved currentpuzzle)"
[ "$(saved currenthistory)" = "$next_home" ] ||
  fail "\"Hop on\" did not lead to the second puzzle: the history saved is \"$(saved currenthistory)\", not its start $next_home"
echo "ok: the win menu opened by a tap on the board led on to the next puzzle"
