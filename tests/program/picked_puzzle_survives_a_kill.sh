#!/usr/bin/env bash
# A puzzle picked from the grid is the current one as soon as it is on the
# board, before any move: the file names it at once (a save for any other
# reason, such as the mute key, no longer names the puzzle played before).
# One move with the real pointer, then the game is killed (SIGKILL) the
# moment the move shows; started again, it resumes that puzzle with its move.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
. "$(dirname "${BASH_SOURCE[0]}")/survive.bash"

# The tenth pad (fourth column, second row) is the tenth puzzle.
picked=puzzle1009
mapfile -t stances < <(solution "$picked")
[ "${#stances[@]}" -ge 2 ] || fail "cannot read the solution of $picked"

start_first_puzzle_playing
# Where data/ui and data/pond/menu.xml place "Back to the pond" on the
# in-game menu (no move made), the tenth pad and the play button of a
# puzzle's card (as in picks_a_puzzle.sh).
read -r lx ly < <(pixel_of 3.5 4.1)
read -r px py < <(pixel_of 4.225 -0.05)
read -r gx gy < <(pixel_of 3.9 5.5)
back_to_pond "$lx" "$ly"
tap_for_page "$px" "$py" "the puzzle's card never came"
shot 01_card
tap_off_page middle "$gx" "$gy" 10 "the card's play button did not enter the puzzle"
wait_for_saved currentpuzzle "$picked" "the picked puzzle is on the board but not in the file"
settled_look none
shot 02_picked

step "${stances[0]}" "${stances[1]}" || fail "the move in $picked made no move"
shot 03_moved
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
[ "$(saved currentpuzzle)" = "$picked" ] || fail "the killed game left \"$(saved currentpuzzle)\" as its puzzle"
[ "$(saved currenthistory)" = "${stances[0]},${stances[1]}" ] ||
  fail "the killed game left the moves \"$(saved currenthistory)\", expected \"${stances[0]},${stances[1]}\""
no_temporary_file

start_playing position=0,0
settled_look restarted
shot 04_restarted
card_differs_from "one move" none
close_and_end
[ "$(saved currentpuzzle)" = "$picked" ] || fail "the restarted game did not resume $picked: \"$(saved currentpuzzle)\""
[ "$(saved currenthistory)" = "${stances[0]},${stances[1]}" ] ||
  fail "the move in $picked was lost over the restart: \"$(saved currenthistory)\""
echo "ok: $picked, picked from the grid, resumed with its move after a kill"
