#!/usr/bin/env bash
# An in-game menu whose document cannot be shown (its pane placed at no
# number) never strands the player on the puzzle: Escape takes the menu's way
# out at once, back to the grid, where a pad opens its puzzle's card; the
# move made is kept, and the damage is said in one line.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
. "$(dirname "${BASH_SOURCE[0]}")/survive.bash"

sed -i 's/placement="[^"]*"/placement="nan,-4.6,8.4,9.2"/' "$home/data/ui/ingame.xml"
grep -q 'placement="nan' "$home/data/ui/ingame.xml" || fail "cannot damage the in-game menu's placement"
mapfile -t stances < <(solution puzzle1000)

start_first_puzzle_playing
step "${stances[0]}" "${stances[1]}" || fail "the first move made no move"
wait_for_saved currenthistory "${stances[0]},${stances[1]}" "the move is on the board but not in the file"
shot 01_moved

# The tenth pad of the grid and the play button of its card, as in
# picks_a_puzzle.sh.
read -r px py < <(pixel_of 4.225 -0.05)
xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
xdotool key Escape
wait_for 60 "the grid after Escape" page_gone middle
[ "$(saved currentpuzzle)" = puzzle1000 ] && [ "$(saved currenthistory)" = "${stances[0]},${stances[1]}" ] ||
  fail "the move was lost on the way to the grid: $(saved currentpuzzle) \"$(saved currenthistory)\""
tap_for_page "$px" "$py" "Escape with the menu damaged did not lead to the grid"
shot 02_card

close_and_end
said=$(grep -v '^frogpond-timing: ' "$home/err")
[ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] && [[ "$said" == *'ui/ingame.xml: <pane> "placement" is "nan'* ]] ||
  fail "expected one line naming ui/ingame.xml's placement, got: $said"
echo "ok: the damaged menu led to the grid, the move kept"
