#!/usr/bin/env bash
# Pages that cannot be shown never strand the player: the options placed at
# no size stay closed and leave the board to play; the win menu with every
# number -0 hops on to the next puzzle at once; the in-game menu with every
# number -0 leads straight to the grid; and a pad's card whose buttons lie
# below it plays that pad's puzzle at once. Each document is said, its page
# once. One game for all four, played with the real pointer and keys.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
. "$(dirname "${BASH_SOURCE[0]}")/survive.bash"

ui="$home/data/ui"
# Every number -0, where numbers stand: not in the "#" colours.
perl -pi -e 's/(?<![#0-9a-fA-F.])-?\d+(\.\d+)?(?![0-9a-fA-F])/-0/g' "$ui/wingame.xml" "$ui/ingame.xml"
grep -q 'placement="-0,-0,-0,-0"' "$ui/wingame.xml" && grep -q 'placement="-0,-0,-0,-0"' "$ui/ingame.xml" ||
  fail "cannot set the menus' numbers to -0"
# Damage the number reader takes: the options of no size, and the card's two
# buttons ten times further down than the card is tall.
sed -i 's/placement="[^"]*"/placement="-4,-3.3,0,0"/' "$ui/options.xml"
sed -i 's/top:330;/top:3300;/' "$ui/puzzle.xml"
grep -q 'placement="-4,-3.3,0,0"' "$ui/options.xml" && grep -q 'top:3300;' "$ui/puzzle.xml" ||
  fail "cannot damage the options or the card"
mapfile -t second < <(solution puzzle1001)
# The score card: its menu button, and its cream between the moves and the
# par, where no pad of the grid ever lies (a pad may lie under the button).
card_up() {
  local x y
  read -r x y < <(pixel_of 2.05 -2.05)
  score_card_up && [ "$(pale $((x - 2)) $((y - 2)) $((x + 2)) $((y + 2)))" -ge 12 ]
}
no_card() { ! card_up; }
[ "${#second[@]}" -ge 2 ] || fail "cannot read the second puzzle's solution"

start_first_puzzle_playing
# The options' round button in the lower right corner (data/ui/optionsbutton.xml).
read -r bx by < <(pixel_of 6.9 9.4)
tap "$bx" "$by"
# A pane that popped in would be up within these frames (its pop takes 0.6 s).
wait_frames 40 "the game drew nothing after the options' button was tapped"
page_gone middle || fail "the options of no size were opened"
shot 01_options_closed

# The board is the player's: the first puzzle is won, and Escape, which
# turns to the win menu, hops on at once to the second puzzle, whose score
# card counts no moves yet.
play_solution puzzle1000
moves_settled
xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
xdotool key Escape
moves_changed || fail "Escape on the won puzzle did not hop on"
page_gone middle || fail "a page showed on the way to the second puzzle"
shot 02_hopped_on
step "${second[0]}" "${second[1]}" || fail "the second puzzle took no move after the hop"
wait_for_saved currenthistory "${second[0]},${second[1]}" "the second puzzle's move is not in the file"

# Escape leads straight to the grid, the move kept: the score card goes.
moves_settled
xdotool key Escape
moves_changed || fail "Escape with the in-game menu damaged did not lead to the grid"
wait_for 60 "the grid, the score card gone" no_card
shot 03_grid
[ "$(saved currentpuzzle)" = puzzle1001 ] && [ "$(saved currenthistory)" = "${second[0]},${second[1]}" ] ||
  fail "the move was lost on the way to the grid: $(saved currentpuzzle) \"$(saved currenthistory)\""

# The tenth pad (as in picks_a_puzzle.sh) plays its puzzle with no card: the
# score card comes back with no page before it. A pad still growing in
# takes no tap: it is tapped again.
read -r px py < <(pixel_of 4.225 -0.05)
end=$((SECONDS + 60))
until card_up; do
  in_time
  [ "$SECONDS" -lt "$end" ] || fail "the tenth pad led to no puzzle"
  page_gone middle || fail "a pad's card showed although its buttons lie off it"
  tap "$px" "$py"
  wait_frames 10 "the game drew nothing after a tap on the pad"
done
page_gone middle || fail "a pad's card showed although its buttons lie off it"
shot 04_tenth_puzzle
saved_now
[ "$(saved currentpuzzle)" = puzzle1009 ] || fail "the tenth pad did not play its puzzle: $(saved currentpuzzle)"

close_and_end
# Each damaged document is named; the lines name nothing else. (Which line
# a -0 earns, the number reader's or the page's own, is the reader's to say.)
said=$(grep -v '^frogpond-timing: ' "$home/err")
printf '%s\n' "$said" | grep -qv '^frogpond: ui/\(options\|ingame\|wingame\|puzzle\)\.xml: ' &&
  fail "a line names something else: $said"
for file in options ingame wingame puzzle; do
  printf '%s\n' "$said" | grep -q "^frogpond: ui/$file\.xml: " || fail "no line names ui/$file.xml: $said"
  [ "$(printf '%s\n' "$said" | grep -c "^frogpond: ui/$file\.xml: no button")" -le 1 ] ||
    fail "ui/$file.xml's page was said more than once: $said"
done
printf '%s\n' "$said" |
  grep -qxF 'frogpond: ui/puzzle.xml: no button of it lies on the screen; the puzzle is played without it' ||
  fail "the card's line does not say why: $said"
echo "ok: the damaged options, menus and card led on"
