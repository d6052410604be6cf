#!/usr/bin/env bash
# Escape during the first puzzle's tutorial, as a new player meets it: the
# in-game menu comes up alone, with no page or finger of the tutorial over
# it, stays up however long the player reads it, and "Back to the puzzle"
# turns back to the tutorial where it stood: on its greeting, in the middle
# of the finger's hop and after it, the hop made once. "Back to the pond" then leaves
# the puzzle for the pond.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

start_playing position=0,0
# Keys go to the window under the pointer: there is no window manager.
xdotool mousemove --window "$window" $((width / 2)) $((height / 4))
# The menu's "Back to the puzzle" and "Back to the pond", in board cells.
read -r resume_x resume_y < <(pixel_of 3.5 1.6)
read -r leave_x leave_y < <(pixel_of 3.5 4.1)

# Escape turns to the menu; the tutorial's pages show in the lower band,
# which the menu leaves dark. $1 says when, $2 names the screenshot.
menu() {
  xdotool key Escape
  wait_for_page middle "$1: Escape opened no menu"
  wait_still $(middle_box)
  shot "$2"
  [ "$(pale $(lower_box))" -lt $(($(area $(lower_box)) / 8)) ] || fail "$1: the tutorial's page shows over the menu"
}
# "Back to the puzzle" with the pointer on it first; the menu goes and the
# tutorial shows its page again (the pond's grid has none).
back_to_puzzle() {
  xdotool mousemove --window "$window" "$resume_x" "$resume_y"
  sleep 0.3
  tap "$resume_x" "$resume_y"
  wait_for_no_page middle "$1: \"Back to the puzzle\" left the menu up"
  page_comes lower 30 || { shot "$2"; fail "$1: \"Back to the puzzle\" did not turn back to the tutorial"; }
  shot "$2"
}

wait_for_page lower "the tutorial's greeting never showed"
wait_still $(lower_box)
menu "on the greeting" 01_menu_on_greeting
back_to_puzzle "on the greeting" 02_greeting_again

# The greeting goes with a tap, and the finger starts to show a hop: the
# menu turned over it at once stays as it is, with the finger held behind
# it. (Escape follows the tap straight away: the hop takes the finger under
# five seconds, which waiting for the greeting to go can use up on a loaded
# machine.)
wait_still $(lower_box)
shot 03_greeting_read
tap $((width / 2)) $((height - 2 * $(unit)))
menu "during the hop" 04_menu_during_hop
# Longer than the finger takes to show the whole hop: six seconds, and sixty
# frames, since the game's clock steps a tenth of a second a frame at most.
held_from=$SECONDS
for _ in 1 2 3 4 5 6; do wait_frames 10 "the game stopped drawing under the menu"; done
while [ $((SECONDS - held_from)) -lt 6 ]; do sleep 0.5; done
[ "$(pale $(middle_box))" -gt $(($(area $(middle_box)) / 3)) ] || { shot 05_menu_left; fail "the menu went by itself during the hop"; }
[ "$(pale $(lower_box))" -lt $(($(area $(lower_box)) / 8)) ] || fail "during the hop: a page of the tutorial came over the menu"
back_to_puzzle "during the hop" 06_hop_shown
# The figure still reads no move when the card has come in: the hop goes on
# from where the menu held it.
moves_settled
moves_changed || { shot 06_no_hop; fail "the finger's hop made no move once the menu was gone"; }

# Once the hop is made, the menu over the tutorial and back to it.
wait_still $(lower_box)
menu "after the hop" 07_menu_after_hop
back_to_puzzle "after the hop" 08_tutorial_again
read_page "the last page" 09_last_page_read

# "Back to the pond" leaves the puzzle: its score card shows no more.
menu "after the tutorial" 10_menu_after_tutorial
xdotool mousemove --window "$window" "$leave_x" "$leave_y"
sleep 0.3
tap "$leave_x" "$leave_y"
wait_for_no_page middle "\"Back to the pond\" left the menu up"
wait_frames 10 "the game stopped drawing after the menu"
shot 11_pond
score_card_up && fail "\"Back to the pond\" stayed on the puzzle"

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok: the menu opened during the tutorial answers as its buttons say"
