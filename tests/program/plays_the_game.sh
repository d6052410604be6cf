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
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

start_game() {
  FROGPOND_HOME="$home" FROGPOND_TIMING=1 "$exe" position=0,0 >"$home/out" 2>"$home/err" &
  pid=$!
  window=$("$helper" find "$title" 60000) || fail "no window titled $title"
  size=$("$helper" size "$window") || fail "cannot read the window"
  width=${size%x*}
  height=${size#*x}
  for _ in $(seq 600); do grep -q "loop-frame" "$home/err" && break; sleep 0.1; done
  grep -q "loop-frame" "$home/err" || fail "the frame loop never ran"
  xdotool windowraise "$window"
}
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
start_game
s=$(unit)
# The demonstration drags the first foot of the solution there.
read -r fx fy < <(pixel_of $(cell_of "${first[1]}" "$(foot_between "${first[0]}" "${first[1]}")"))
wait_for_page lower "the tutorial's first page never showed"
changed demo $(box_at "$fx" "$fy" $((s / 3))) >/dev/null
tutorial_page "the first puzzle's greeting" 01_tutorial_welcome
tutorial_page "the first puzzle's demonstration" 02_tutorial_done
demo_seen=$(changed demo $(box_at "$fx" "$fy" $((s / 3))))
sleep 0.5
saved_now
# The hop itself is the history; the picture of the landing knob is only a
# witness, since the greeting may still be up when the foot lands.
[ "$(saved currenthistory)" = "${first[0]},${first[1]}" ] ||
  fail "after the tutorial the history is \"$(saved currenthistory)\", expected its one hop (landing knob changed by $demo_seen pixels)"

# --- Moves by dragging, undo and redo by swipe and by key.
step "${first[1]}" "${first[2]}"
shot 03_dragged
y=$((height * 4 / 5))
swipe $((width * 17 / 20)) "$y" $((width * 3 / 20)) "$y"
sleep 1.2
saved_now
[ "$(saved currenthistory)" = "${first[0]},${first[1]}" ] || fail "the leftward swipe did not undo: $(saved currenthistory)"
swipe $((width * 3 / 20)) "$y" $((width * 17 / 20)) "$y"
sleep 1.2
xdotool key ctrl+z
sleep 1
xdotool key ctrl+y
sleep 1.2
saved_now
[ "$(saved currenthistory)" = "${first[0]},${first[1]},${first[2]}" ] ||
  fail "the rightward swipe, ctrl+z and ctrl+y did not leave the move made: $(saved currenthistory)"
shot 04_undone_and_redone

# --- The win, and the replay offered once the petals are thrown.
read -r rx ry < <(awk -v w="$width" -v h="$height" 'BEGIN { printf "%d %d\n", w - 184, h - 84 }')
changed button $(box_at "$rx" "$ry" 18) >/dev/null
step "${first[2]}" "${first[3]}"
# The button grows in once the petals are thrown: looked for over 20 s.
offered=0
for _ in $(seq 40); do
  sleep 0.5
  [ "$(changed button $(box_at "$rx" "$ry" 18))" -gt 400 ] && { offered=1; break; }
done
sleep 1
shot 05_won_replay_offered
grep -q 'puzzle1000="' "$home/preferences.xml" || fail "the win of the first puzzle was not stored"
[ "$offered" -eq 1 ] || fail "no replay button showed at ($rx, $ry) after the win"
# The feet that the solution moves, watched while the frog replays it.
watched=()
for k in 0 1 2 3; do
  [ "${first[0]:$((6 - 2 * k)):2}" != "${first[3]:$((6 - 2 * k)):2}" ] || continue
  read -r cx cy < <(pixel_of $(cell_of "${first[3]}" "$k"))
  watched+=("$cx $cy")
done
tap "$rx" "$ry"
sleep 1.4
for spot in "${watched[@]}"; do changed "foot${spot// /_}" $(box_at $spot $((s / 3))) >/dev/null; done
moved=0
for i in $(seq 1 24); do
  sleep 0.25
  [ "$i" -eq 4 ] && shot 06_replaying
  for spot in "${watched[@]}"; do
    [ "$(changed "foot${spot// /_}" $(box_at $spot $((s / 3))))" -gt $((s * s / 9)) ] && moved=$((moved + 1))
  done
done
[ "$moved" -ge 1 ] || fail "the replay never moved a foot of the frog"
sleep 1
shot 07_replayed
# "Hop on" from the win menu.
xdotool key Escape
wait_for_page middle "Escape after the replay opened no win menu"
shot 08_win_menu
tap $((width / 2)) $((height / 2))
wait_for_no_page middle "\"Hop on\" left the win menu up"
tutorial_page "the second puzzle" 08b_second_tutorial

# --- The hint on the next puzzle: one move taken back earns it; it is
# followed to the goal.
changed hint $(box_at 76 $((height - 76)) 18) >/dev/null
step "${second[0]}" "${second[1]}"
xdotool key ctrl+z
sleep 1.5
[ "$(changed hint $(box_at 76 $((height - 76)) 18))" -gt 300 ] || fail "no hint button showed after a move was taken back"
board="$(pixel_of -0.5 -0.5) $(pixel_of 7.5 7.5)"
changed board $board >/dev/null
tap 76 $((height - 76))
sleep 1
shot 09_hint
[ "$(changed board $board)" -gt $((s * s / 2)) ] || fail "tapping the hint button showed nothing on the board"
for i in $(seq 1 $((${#second[@]} - 1))); do
  step "${second[$((i - 1))]}" "${second[$i]}"
done
sleep 2.5
grep -q 'puzzle1001="' "$home/preferences.xml" || fail "the second puzzle was not won by following the hint"
shot 10_second_won

# --- Back to the pond; the grid scrolled to its end; a pad played.
xdotool key Escape
wait_for_page middle "Escape opened no win menu on the second puzzle"
tap $((width / 2)) $((height * 585 / 1000))
wait_for_no_page middle "\"Back to the pond\" left the menu up"
sleep 2
shot 11_pond
for _ in 1 2 3 4 5 6; do
  stroke $((width / 2)) $((height * 4 / 5)) $((width / 2)) $((height / 10))
  sleep 0.2
done
sleep 2
shot 12_grid_end
inner="$((width / 10)) $((height / 10)) $((width * 9 / 10)) $((height * 9 / 10))"
bare=$("$helper" count "$window" $inner 10202a 6) || fail "cannot read the grid"
[ "$bare" -lt $(($(area $inner) / 100)) ] || fail "at the grid's end $bare pixels show the bare clear colour, not the pond"
for _ in 1 2 3 4 5 6; do
  stroke $((width / 2)) $((height / 10)) $((width / 2)) $((height * 4 / 5))
  sleep 0.2
done
sleep 2
# The third puzzle's pad: the third of the first row, which the grid's
# springy top edge leaves 1.85 cells lower than where it is laid.
read -r px py < <(pixel_of 2.9 0.35)
tap "$px" "$py"
wait_for_page middle "the third puzzle's pad opened no card"
shot 13_card
sleep 0.5
# The card's check mark, right of the middle at its foot.
tap $((width / 2 + s * 46 / 100)) $((height / 2 + s * 205 / 100))
wait_for_no_page middle "the card did not give way to the puzzle"
tutorial_page "the third puzzle" 13b_third_tutorial
mapfile -t third < <(solution puzzle1002)
step "${third[0]}" "${third[1]}"
shot 14_third_puzzle
saved_now
[ "$(saved currentpuzzle)" = puzzle1002 ] && [ "$(saved currenthistory)" = "${third[0]},${third[1]}" ] ||
  fail "the pad did not lead to the third puzzle played: $(saved currentpuzzle) $(saved currenthistory)"

# --- Quit, and start again where the player was.
xdotool key ctrl+q
wait_until_ended "ctrl+q did not end the game"
[ "$status" -eq 0 ] || fail "ctrl+q: expected status 0, got $status"
start_game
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
changed options $(box_at "$ox" "$oy" $((s / 3))) >/dev/null
tap "$ox" "$oy"
wait_for_page middle "the options button opened no options"
shot 16_options
xdotool key ctrl+Down
sleep 2.5
shot 17_options_turned
xdotool key ctrl+Up
sleep 2.5
# The check mark, under the volume sliders.
tap $((width / 2)) $((height * 594 / 1000))
wait_for_no_page middle "the check mark left the options up"
sleep 1
shot 18_options_closed
[ "$(changed options $(box_at "$ox" "$oy" $((s / 3))))" -lt $((s * s / 9)) ] ||
  fail "the options button did not come back after the options closed"
xdotool key Escape
wait_for_page middle "Escape opened no menu after the options were closed"
shot 19_menu_after_options
tap $((width / 2)) $((height * 37 / 100))
wait_for_no_page middle "\"Back to the puzzle\" left the menu up"
sleep 1
step "${third[1]}" "${third[2]}"
saved_now
[ "$(saved currenthistory)" = "${third[0]},${third[1]},${third[2]}" ] ||
  fail "a drag after the options did not move a foot: $(saved currenthistory)"
close_game
echo "ok: tutorial, moves, undo and redo, win, replay, hint, grid, restart and options all answered"
