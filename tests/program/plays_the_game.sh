#!/usr/bin/env bash
# The whole game as a new player meets it, with a real pointer and keys: the
# first puzzle's tutorial, then the puzzle solved by dragging feet, with undo
# and redo by swipe and by key on the way; the win, the replay started from
# its button and seen to move the frog, "Hop on"; the hint on the next puzzle
# and the puzzle solved; Escape, "Back to the pond", the grid scrolled to its
# end (the pond goes on under it) and a pad played; quit and start again with
# the results and the puzzle in progress back; the options opened, the screen
# turned there and back, the options closed, and Escape still answering.
# A screenshot is taken at each step (FROG_SHOTS names a folder to keep them).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

close_game() {
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "expected status 0, got $status"
}

mapfile -t first < <(solution puzzle1000)
mapfile -t second < <(solution puzzle1001)
[ "${#first[@]}" -eq 4 ] && [ "${#second[@]}" -ge 3 ] || fail "cannot read the first puzzles' solutions"

# --- The tutorial: a page greets, a finger shows one hop, a page sends the
# player on; each page goes with a tap.
start_playing position=0,0
s=$(unit)
# The demonstration drags the first foot of the solution there.
read -r fx fy < <(pixel_of $(cell_of "${first[1]}" "$(foot_between "${first[0]}" "${first[1]}")"))
wait_for_page lower "the tutorial's first page never showed"
changed demo $(box_at "$fx" "$fy" $((s / 3))) >/dev/null
# The greeting goes with a tap; the page after it goes by itself once the
# finger starts to show the hop, and a last page comes when the hop is made.
tutorial_page "the first puzzle's greeting" 01_tutorial_welcome
tutorial_page "the first puzzle's demonstration" 02_tutorial_done
demo_seen=$(changed demo $(box_at "$fx" "$fy" $((s / 3))))
# While the finger shows the hop the game hears neither the pointer nor its
# window being hidden, and on a slow machine the finger may still be at it:
# the window is hidden again until the game saves. The save seen may also be
# one a change before the hop asked for (the game saves two seconds after a
# change): then it is hidden again until the hop is saved, four times at most.
for _ in 1 2 3 4; do
  saved_now 10
  [ "$(saved currenthistory)" = "${first[0]},${first[1]}" ] && break
done
# By then the last page is up or coming, unless a tap meant for the page
# before has taken it already.
if page_comes lower 3; then read_page "the first puzzle's last page" 02_tutorial_last; fi
# The hop itself is the history; the picture of the landing knob is only a
# witness, since the greeting may still be up when the foot lands.
[ "$(saved currenthistory)" = "${first[0]},${first[1]}" ] ||
  fail "after the tutorial the history is \"$(saved currenthistory)\", expected its one hop (landing knob changed by $demo_seen pixels)"

# --- Moves by dragging, undo and redo by swipe and by key.
step "${first[1]}" "${first[2]}" || fail "the first drag made no move"
shot 03_dragged
y=$((height * 4 / 5))
moves_kept
swipe $((width * 17 / 20)) "$y" $((width * 3 / 20)) "$y"
moves_changed || fail "the leftward swipe changed no move count"
saved_now
[ "$(saved currenthistory)" = "${first[0]},${first[1]}" ] || fail "the leftward swipe did not undo: $(saved currenthistory)"
for gesture in "swipe $((width * 3 / 20)) $y $((width * 17 / 20)) $y" "xdotool key ctrl+z" "xdotool key ctrl+y"; do
  moves_kept
  $gesture
  moves_changed || fail "$gesture changed no move count"
done
saved_now
[ "$(saved currenthistory)" = "${first[0]},${first[1]},${first[2]}" ] ||
  fail "the rightward swipe, ctrl+z and ctrl+y did not leave the move made: $(saved currenthistory)"
shot 04_undone_and_redone

# --- The win, and the replay offered once the petals are thrown.
read -r rx ry < <(awk -v w="$width" -v h="$height" 'BEGIN { printf "%d %d\n", w - 184, h - 84 }')
button="$(box_at "$rx" "$ry" 18)"
# Waits until the replay button has grown in and come to rest in the
# bottom-right corner (kept beforehand as "button"); fails with $1.
wait_for_replay_button() {
  until_look button -gt 400 $button || fail "$1"
  wait_still $button
}
changed button $button >/dev/null
step "${first[2]}" "${first[3]}" || fail "the winning drag made no move"
grep -q 'puzzle1000="' "$home/preferences.xml" || fail "the win of the first puzzle was not stored"
wait_for_replay_button "no replay button showed at ($rx, $ry) after the win"
shot 05_won_replay_offered
# The replay starts the count again and hops the frog through the solution
# back to the goal: the moves figure changes and comes back to the win's, and
# the feet that the solution moves are seen to move on the way.
moves_kept
tap "$rx" "$ry"
moves_changed || fail "the replay button started no replay"
watched=()
for k in 0 1 2 3; do
  [ "${first[0]:$((6 - 2 * k)):2}" != "${first[3]:$((6 - 2 * k)):2}" ] || continue
  read -r cx cy < <(pixel_of $(cell_of "${first[3]}" "$k"))
  watched+=("foot$k $(box_at $cx $cy $((s / 3)))")
  changed ${watched[-1]} >/dev/null
done
moved=""
end=$((SECONDS + 30))
until [ -n "$moved" ] || [ "$SECONDS" -ge "$end" ]; do
  for spot in "${watched[@]}"; do [ "$(changed_since $spot)" -gt $((s * s / 9)) ] && moved=$spot; done
  sleep 0.2
done
[ -n "$moved" ] || fail "the replay never moved a foot of the frog"
shot 06_replaying
until_look moves -lt $((s * s / 60)) $(moves_box) || fail "the replay did not end at the win's count of moves"
shot 07_replayed
# "Hop on" from the win menu.
xdotool key Escape
wait_for_page middle "Escape after the replay opened no win menu"
wait_still $(middle_box)
shot 08_win_menu
tap_off_page middle $((width / 2)) $((height / 2)) 10 "\"Hop on\" left the win menu up"
tutorial_page "the second puzzle" 08b_second_tutorial

# --- The hint on the next puzzle: one move taken back earns it; it is
# followed to the goal. The button the first puzzle earned is still up when
# the tutorial's page goes, and fades out over half a second: its look is kept
# once it has gone.
hint="$(box_at 76 $((height - 76)) 18)"
wait_frames 40 "the second puzzle stopped drawing"
wait_still $hint
changed hint $hint >/dev/null
step "${second[0]}" "${second[1]}" || fail "the second puzzle's first drag made no move"
moves_kept
xdotool key ctrl+z
moves_changed || fail "ctrl+z took no move back on the second puzzle"
until_look hint -gt 300 $hint || fail "no hint button showed after a move was taken back"
wait_still $hint
board="$(pixel_of -0.5 -0.5) $(pixel_of 7.5 7.5)"
changed board $board >/dev/null
tap 76 $((height - 76))
until_look board -gt $((s * s / 2)) $board || fail "tapping the hint button showed nothing on the board"
shot 09_hint
for i in $(seq 1 $((${#second[@]} - 1))); do
  step "${second[$((i - 1))]}" "${second[$i]}" || fail "the hint's move $i made no move"
done
grep -q 'puzzle1001="' "$home/preferences.xml" || fail "the second puzzle was not won by following the hint"
changed button $button >/dev/null
wait_for_replay_button "no replay button showed after the second win"
shot 10_second_won

# --- Back to the pond; the grid scrolled to its end; a pad played.
xdotool key Escape
wait_for_page middle "Escape opened no win menu on the second puzzle"
wait_still $(middle_box)
tap_off_page middle $((width / 2)) $((height * 585 / 1000)) 10 "\"Back to the pond\" left the menu up"
inner="$((width / 10)) $((height / 10)) $((width * 9 / 10)) $((height * 9 / 10))"
wait_still $inner
shot 11_pond
for _ in 1 2 3 4 5 6; do
  stroke $((width / 2)) $((height * 4 / 5)) $((width / 2)) $((height / 10))
  sleep 0.2
done
wait_still $inner
shot 12_grid_end
bare=$("$helper" count "$window" $inner 10202a 6) || fail "cannot read the grid"
[ "$bare" -lt $(($(area $inner) / 100)) ] || fail "at the grid's end $bare pixels show the bare clear colour, not the pond"
for _ in 1 2 3 4 5 6; do
  stroke $((width / 2)) $((height / 10)) $((width / 2)) $((height * 4 / 5))
  sleep 0.2
done
wait_still $inner
# The third puzzle's pad: the third of the first row, which the grid's
# springy top edge leaves 1.85 cells lower than where it is laid.
read -r px py < <(pixel_of 2.9 0.35)
tap_for_page "$px" "$py" "the third puzzle's pad opened no card"
shot 13_card
# The card's check mark, right of the middle at its foot.
tap_off_page middle $((width / 2 + s * 46 / 100)) $((height / 2 + s * 205 / 100)) 10 "the card did not give way to the puzzle"
tutorial_page "the third puzzle" 13b_third_tutorial
mapfile -t third < <(solution puzzle1002)
step "${third[0]}" "${third[1]}" || fail "the third puzzle's first drag made no move"
shot 14_third_puzzle
saved_now
[ "$(saved currentpuzzle)" = puzzle1002 ] && [ "$(saved currenthistory)" = "${third[0]},${third[1]}" ] ||
  fail "the pad did not lead to the third puzzle played: $(saved currentpuzzle) $(saved currenthistory)"

# --- Quit, and start again where the player was.
xdotool key ctrl+q
wait_until_ended "ctrl+q did not end the game"
[ "$status" -eq 0 ] || fail "ctrl+q: expected status 0, got $status"
start_playing position=0,0
# The puzzle's tutorial greets its return too.
tutorial_page "the restarted puzzle" 15_restarted
saved_now
[ "$(saved currentpuzzle)" = puzzle1002 ] && [ "$(saved currenthistory)" = "${third[0]},${third[1]}" ] ||
  fail "after a restart the puzzle in progress is $(saved currentpuzzle) $(saved currenthistory)"
grep -q 'puzzle1000="' "$home/preferences.xml" && grep -q 'puzzle1001="' "$home/preferences.xml" ||
  fail "the results did not survive a restart"

# --- The options, a turn of the screen there and back, closed; Escape and
# drags still answer.
read -r ox oy < <(awk -v w="$width" -v h="$height" -v s="$s" 'BEGIN { printf "%d %d\n", w - 1.55 * s, h - 1.55 * s }')
options="$(box_at "$ox" "$oy" $((s / 3)))"
changed options $options >/dev/null
tap_for_page "$ox" "$oy" "the options button opened no options"
shot 16_options
# A turn upside down and back: the picture changes, then comes to rest.
for key in ctrl+Down ctrl+Up; do
  changed turn $inner >/dev/null
  xdotool key "$key"
  until_look turn -gt $(($(area $inner) / 10)) $inner || fail "$key did not turn the screen"
  wait_still $inner
  [ "$key" = ctrl+Down ] && shot 17_options_turned
done
# The check mark, under the volume sliders.
tap_off_page middle $((width / 2)) $((height * 594 / 1000)) 10 "the check mark left the options up"
until_look options -lt $((s * s / 9)) $options || fail "the options button did not come back after the options closed"
shot 18_options_closed
xdotool key Escape
wait_for_page middle "Escape opened no menu after the options were closed"
wait_still $(middle_box)
shot 19_menu_after_options
tap_off_page middle $((width / 2)) $((height * 37 / 100)) 10 "\"Back to the puzzle\" left the menu up"
wait_for_score_card
step "${third[1]}" "${third[2]}" || fail "a drag after the options made no move"
saved_now
[ "$(saved currenthistory)" = "${third[0]},${third[1]},${third[2]}" ] ||
  fail "a drag after the options did not move a foot: $(saved currenthistory)"
close_game
echo "ok: tutorial, moves, undo and redo, win, replay, hint, grid, restart and options all answered"
