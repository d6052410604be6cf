#!/usr/bin/env bash
# A puzzle picked from the front end's grid, as a player would: the game opens
# on its current puzzle, Escape turns to the in-game menu and its "Back to the
# pond" leads to the grid (where a drag of the right button leaves it
# still), a tap on the tenth pad turns the page to that puzzle's card and
# its play button enters the puzzle; the menu leads back to the grid again,
# and the fourth pad is played the same way. When the window closes the game keeps the puzzle
# being played as the current one: the fourth, no longer the first.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
# Frames counted: the waits for a page at rest follow the game's frames.
FROGPOND_TIMING=1 start_first_puzzle
# pixel_of (common.bash) turns board cells into window pixels.
# The tenth pad (fourth column, second row of six
# at 1.45 cells from (0, -1.5), the grid centred across the view) and the
# play button of the puzzle's pane, as data/ui and data/pond/menu.xml place
# them.
read -r px py < <(pixel_of 4.225 -0.05)
read -r gx gy < <(pixel_of 3.9 5.5)
# "Back to the pond" on the in-game menu (data/ui/ingame.xml, no move made).
read -r lx ly < <(pixel_of 3.5 4.1)
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

# Each step waits for what the player would see before the next tap: a
# busy machine draws few frames a second, and the pages turn on the game's
# clock, so a tap after a fixed pause may land on a page still turning.
leave() { back_to_pond "$lx" "$ly"; }
# Plays the puzzle of the pad at $1 $2: its card turns up, and its play
# button turns the card away into the puzzle.
play_pad() {
  tap_for_page "$1" "$2" "the puzzle's card never came"
  tap_off_page middle "$gx" "$gy" 10 "the card's play button did not enter the puzzle"
  wait_for_score_card
}

wait_for_score_card
xdotool windowraise "$window"
leave
# The right button drawn a little way down above the pads: the finger is the
# left button, and the grid stays where it is. (Measured from the last left
# press, the tap on "Back to the pond", it would throw the pads up by four and
# a half rows, and the tap on the tenth pad below would fall between two.)
read -r rx ry < <(pixel_of 3.5 -2.72)
xdotool mousemove --window "$window" "$rx" "$ry" sleep 0.2 mousedown 3
for i in $(seq 1 6); do xdotool mousemove --window "$window" "$rx" $((ry + 3 * i)) sleep 0.05; done
xdotool mouseup 3
play_pad "$px" "$py"
# The menu leads back again; then the fourth pad of the first row.
leave
read -r qx qy < <(pixel_of 4.225 -1.5)
play_pad "$qx" "$qy"

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
current=$(grep -o 'currentpuzzle="[^"]*"' "$home/preferences.xml")
[ "$current" = 'currentpuzzle="puzzle1003"' ] || fail "the picked puzzles were not played: $current"
echo "ok"
