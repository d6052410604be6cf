#!/usr/bin/env bash
# Garbled result records in the preferences: the fourth puzzle's record reads
# "nan,-1e308,abc,,", four puzzles of the second row have garbled records too,
# "unlocked" is -5, the sound volume "nan" and "fullscreen" "maybe". The game
# used to keep them as they were without a word (and save "maybe" again): the
# grid coloured the fourth pad as solved while its card said "Not yet solved"
# over the buttons of a solved puzzle's card. Now the damage is dropped or
# takes its default, the file named in one line that says how many values
# went, and the grid and the card agree: the fourth pad looks as the unsolved
# third and fifth do, not as the solved first, and its card is an unsolved
# one. The good record stays, and the file saved at the end holds none of the
# damage.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
straight_to_puzzle
echo '<preferences currentpuzzle="puzzle1000" puzzle1000="5,1.000000,30.000000,0,0"' \
  'puzzle1003="nan,-1e308,abc,," puzzle1006="0,1,1,0,0" puzzle1007="3,9,1,0,0" puzzle1008="3,1,-1,0,0"' \
  'puzzle1009="3,1,1,0" unlocked="-5" soundvolume="nan" fullscreen="maybe" />' >"$home/preferences.xml"
FROGPOND_TIMING=1 start_game position=0,40
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

# The pads of the grid's first row (six at 1.45 cells from (0, -1.5), as
# data/pond/menu.xml places them), "Back to the pond" on the in-game menu and
# the card's play button.
pad() { pixel_of "$(awk -v c="$1" 'BEGIN { printf "%.3f", -0.125 + 1.45 * (c - 1) }')" -1.5; }
pad_box() {
  local x y
  read -r x y < <(pad "$1")
  box_at "$x" "$y" $(($(unit) / 3))
}
read -r lx ly < <(pixel_of 3.5 4.1)
read -r gx gy < <(pixel_of 3.9 5.5)

wait_for_score_card
xdotool windowraise "$window"
back_to_pond "$lx" "$ly"
# The right button drawn a little way down: the grid stays where it is (see
# picks_a_puzzle.sh).
read -r rx ry < <(pixel_of 3.5 -2.72)
xdotool mousemove --window "$window" "$rx" "$ry" sleep 0.2 mousedown 3
for i in $(seq 1 6); do xdotool mousemove --window "$window" "$rx" $((ry + 3 * i)) sleep 0.05; done
xdotool mouseup 3
wait_still $(pad_box 1)
shot grid

# How much of each pad is the colour of the unsolved third pad's middle: the
# damaged fourth as much as the unsolved ones, the solved first (a flower)
# little.
read -r x y < <(pad 3)
unsolved=$("$helper" pixel "$window" "$x" "$y") || fail "cannot read the third pad"
like() { "$helper" count "$window" $(pad_box "$1") "$unsolved" 40 || fail "cannot read pad $1"; }
area4=$(area $(pad_box 4))
third=$(like 3)
fourth=$(like 4)
fifth=$(like 5)
first=$(like 1)
echo "pixels of the unsolved colour $unsolved: first $first, third $third, fourth $fourth, fifth $fifth of $area4"
[ "$third" -gt $((area4 / 2)) ] && [ "$fifth" -gt $((area4 / 2)) ] || fail "the unsolved pads do not look alike"
[ "$fourth" -gt $((area4 / 2)) ] || fail "the garbled fourth pad does not look as the unsolved ones do"
[ "$first" -lt $((area4 / 4)) ] || fail "the solved first pad looks as the unsolved ones do"

# The fourth pad's card is an unsolved puzzle's: no best beside the par.
read -r x y < <(pad 4)
tap_for_page "$x" "$y" "the fourth puzzle's card never came"
shot card-garbled
read -r bx by < <(pixel_of 5.18 3.04)
read -r px py < <(pixel_of 1.72 3.04)
best=$(pale $(box_at "$bx" "$by" $(($(unit) / 3))))
par=$(pale $(box_at "$px" "$py" $(($(unit) / 3))))
echo "pale pixels where the card shows the best: $best, the par: $par"
[ "$best" -gt $(($(area $(box_at "$bx" "$by" $(($(unit) / 3)))) * 19 / 20)) ] ||
  fail "the garbled puzzle's card shows something where an unsolved card shows no best"
[ "$par" -lt "$best" ] || fail "the card shows no par (the check reads the wrong place)"
tap_off_page middle "$gx" "$gy" 10 "the card's play button did not enter the puzzle"
wait_for_score_card

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
# One line for the file: the first damage, how many values went and which
# (the first few); the frame timings aside.
expected="frogpond: $home/preferences.xml: <preferences> \"puzzle1003\" moves is \"nan\", not a whole number; the record is dropped; 8 values did not read, each dropped or set to its default: \"puzzle1003\", \"puzzle1006\", \"puzzle1007\", \"puzzle1008\", \"puzzle1009\" and 3 more"
[ "$(grep -v '^frogpond-timing: ' "$home/err")" = "$expected" ] || fail "expected one line: $expected"
grep -q 'puzzle1000="5,1.000000,30.000000,0,0"' "$home/preferences.xml" || fail "the good record was lost"
grep -Eq 'puzzle100[36789]=' "$home/preferences.xml" && fail "a garbled record was saved again"
grep -q 'unlocked="-5"' "$home/preferences.xml" && fail "the garbled \"unlocked\" was saved again"
grep -q 'soundvolume="0.800000"' "$home/preferences.xml" || fail "the sound volume did not take its default"
grep -q 'fullscreen="false"' "$home/preferences.xml" || fail "\"fullscreen\" did not take its default"
current=$(grep -o 'currentpuzzle="[^"]*"' "$home/preferences.xml")
[ "$current" = 'currentpuzzle="puzzle1003"' ] || fail "the fourth puzzle was not played from its card: $current"
echo "ok: the garbled records were dropped in one line; grid and card agree"
