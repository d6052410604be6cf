#!/usr/bin/env bash
# A seeded random run: 300 taps, drags, swipes and keys in about a minute, on
# the first puzzle and whatever it leads to (the menus, the options, the
# replay, turns of the screen, moves, undo and redo). Then the game is
# settled the way a player would (the screen upright, Escape until no page is
# up), the moves are taken back and the first foot of the puzzle's solution
# is dragged: it must move. Input that some pane, page flip, turn or replay
# kept for itself shows here as a drag that moves nothing.
# FROG_RANDOM_SEED plays another seed; a failure names the one it played.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
without_tutorials

start_playing position=0,0
wait_for_score_card
s=$(unit)

seed=${FROG_RANDOM_SEED:-2826}
RANDOM=$seed
echo "seed $seed"
# Window pixels of the board's columns and rows -1 to 8 (see pixel_of).
read -r -a column < <(awk -v w="$width" -v h="$height" 'BEGIN { s = w / 10; if (h / 15 < s) s = h / 15;
  for (c = -1; c <= 8; ++c) printf "%d ", (w - 10 * s) / 2 + (c + 1.5) * s; print "" }')
read -r -a row < <(awk -v w="$width" -v h="$height" 'BEGIN { s = w / 10; if (h / 15 < s) s = h / 15;
  for (c = -1; c <= 8; ++c) printf "%d ", (h - 15 * s) / 2 + (c + 4) * s; print "" }')
# Keys a player might press; quitting, the console, full screen and reloading
# are left out: they end or hide the game rather than play it.
keys=(Escape ctrl+z ctrl+y Left Right ctrl+Up ctrl+Down ctrl+Left ctrl+Right)
# Taps often land on the buttons: the menu (upper right), the options (lower
# right), the replay's and the hint's (lower corners), and the menus' first
# choices. The band of the menus' "leave for the pond" is left out: it ends
# the puzzle rather than play it.
spot() {
  case $((RANDOM % 7)) in
    0) x=$((width - 2 * s)); y=$s ;;
    1) x=$((width - 3 * s / 2)); y=$((height - 3 * s / 2)) ;;
    2) x=$((width - 184)); y=$((height - 84)) ;;
    3) x=76; y=$((height - 76)) ;;
    4) x=$((width / 2)); y=$((height * 37 / 100 + RANDOM % (height / 8))) ;;
    *)
      x=$((RANDOM % width)); y=$((RANDOM % height))
      if [ $x -gt $((width / 4)) ] && [ $x -lt $((width * 3 / 4)) ] && [ $y -gt $((height * 53 / 100)) ] && [ $y -lt $((height * 66 / 100)) ]; then
        y=$((y - height / 5))
      fi
      ;;
  esac
}
move() { actions+=(mousemove --window "$window" "$1" "$2"); }
# The actions are played by a few xdotool runs of 30 each: one run per action
# costs more than the action.
start=$(date +%s)
for chunk in $(seq 0 9); do
  actions=()
  for _ in $(seq 1 30); do
    case $((RANDOM % 10)) in
      0 | 1 | 2) spot; move "$x" "$y"; actions+=(sleep 0.05 mousedown 1 sleep 0.06 mouseup 1) ;;
      3 | 4 | 5)
        # A drag from a board cell to a neighbouring one, often a foot's move.
        cx=$((RANDOM % 8)); cy=$((RANDOM % 8))
        tx=$((cx + RANDOM % 3 - 1)); ty=$((cy + RANDOM % 3 - 1))
        x0=${column[$((cx + 1))]}; y0=${row[$((cy + 1))]}; x1=${column[$((tx + 1))]}; y1=${row[$((ty + 1))]}
        move "$x0" "$y0"; actions+=(sleep 0.05 mousedown 1)
        for i in 1 2 3 4; do move $((x0 + (x1 - x0) * i / 4)) $((y0 + (y1 - y0) * i / 4)); actions+=(sleep 0.03); done
        actions+=(mouseup 1)
        ;;
      6)
        # A quick stroke across, which the game reads as a swipe.
        x0=$((RANDOM % width)); y0=$((RANDOM % height)); x1=$((RANDOM % width))
        move "$x0" "$y0"; actions+=(mousedown 1)
        for i in 1 2 3 4 5 6; do move $((x0 + (x1 - x0) * i / 6)) "$y0"; actions+=(sleep 0.01); done
        actions+=(mouseup 1)
        ;;
      *) actions+=(key "${keys[$((RANDOM % ${#keys[@]}))]}") ;;
    esac
    actions+=(sleep 0.08)
  done
  xdotool "${actions[@]}" || fail "xdotool could not play the actions (seed $seed)"
  kill -0 "$pid" 2>/dev/null || fail "the game ended during the random run, in actions $((chunk * 30 + 1))-$((chunk * 30 + 30)) (seed $seed)"
done
echo "300 actions in $(($(date +%s) - start)) s"
shot random_end

# Settled as a player would: upright, a replay stopped (Escape), then while a
# page is up its way out is tapped: a menu's first choice ("Back to the
# puzzle"), the win menu's "Hop on", the options' check mark, the card's
# check mark, each where the other pages show nothing that leaves the puzzle.
inner="$((width / 10)) $((height / 10)) $((width * 9 / 10)) $((height * 9 / 10))"
settle() {
  local b spot
  b=$(middle_box)
  xdotool mouseup 1 key ctrl+Up
  wait_still $inner
  xdotool key Escape
  wait_still $inner
  for spot in "$((width / 2)) $((height * 37 / 100))" "$((width / 2)) $((height / 2))" \
    "$((width / 2)) $((height * 594 / 1000))" "$((width / 2 + s * 46 / 100)) $((height / 2 + s * 205 / 100))"; do
    [ "$(pale $b)" -gt $(($(area $b) / 3)) ] || break
    tap $spot
    wait_still $inner
  done
  wait_for_no_page middle "a page stayed up after the random run (seed $seed)"
}
# Whether the puzzle's score card shows (within 5 s and ten frames): a
# puzzle is up, not the pond's grid.
score_card_shows() {
  local end=$((SECONDS + 5)) from
  from=$(frames)
  until [ "$SECONDS" -ge "$end" ] && [ "$(frames)" -ge $((from + 10)) ]; do
    score_card_up && return 0
    [ "$SECONDS" -lt $((end + 60)) ] || fail "the game stopped drawing after the random run (seed $seed)"
    sleep 0.2
  done
  score_card_up
}
settle
if ! score_card_shows; then
  # The run left for the pond: the grid is scrolled to its top and the first
  # pad played, through its card's check mark.
  for _ in 1 2 3 4 5 6; do
    stroke $((width / 2)) $((height / 10)) $((width / 2)) $((height * 4 / 5))
    sleep 0.2
  done
  wait_still $inner
  shot random_pond
  read -r px py < <(pixel_of 0 0.35)
  tap "$px" "$py"
  wait_for_page middle "after the random run (seed $seed) the first pad opened no card"
  wait_still $(middle_box)
  tap $((width / 2 + s * 46 / 100)) $((height / 2 + s * 205 / 100))
  wait_for_no_page middle "after the random run (seed $seed) the card did not give way to its puzzle"
  score_card_shows || fail "after the random run (seed $seed) the first pad's puzzle did not show"
fi
saved_now
puzzle=$(saved currentpuzzle)
history=$(saved currenthistory)
mapfile -t path < <(solution "$puzzle")
[ "${#path[@]}" -ge 2 ] || fail "the random run (seed $seed) left the game on \"$puzzle\", which has no solution to play"
# Back to the start, one move at a time.
moves=$(($(echo "$history" | tr ',' '\n' | wc -l) - 1))
undo=()
for _ in $(seq 1 "$moves"); do undo+=(key ctrl+z sleep 0.3); done
[ "$moves" -gt 0 ] && xdotool "${undo[@]}"
wait_still $inner
step "${path[0]}" "${path[1]}"
shot random_drag
saved_now
[ "$(saved currenthistory)" = "${path[0]},${path[1]}" ] ||
  fail "after the random run (seed $seed) a drag moved no foot on $puzzle: history \"$(saved currenthistory)\", was \"$history\""
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
[ "$status" -eq 0 ] || fail "expected status 0, got $status: $(grep -v frogpond-timing "$home/err" | tail -30)"
echo "ok: after 300 random actions (seed $seed) a drag still moved a foot on $puzzle"
