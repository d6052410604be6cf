#!/usr/bin/env bash
# Ten minutes of scripted play under Xvfb with Mesa's software renderer, as a
# player would with a real pointer and keys: moves dragged and taken back and
# made again, the first puzzle solved (its win, petals and replay), the
# in-game menu, the front end's grid scrolled and a pad played, the options
# pane, the screen turned and back. Prints the game's peak and resident
# memory each minute and how much the peak grew after the first two minutes.
#
#   bench/soak.sh [BUILD_DIR] [MINUTES]     (default: build/release, 10)
#
# Target: after the first two minutes the peak grows by less than 5 MB.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build/release}"
minutes="${2:-10}"

export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# The whole-program tests' helpers: a home of our own with the built data,
# the game's start and stop, board cells to window pixels, drags.
. "$top/tests/program/common.bash" "$build/frogpond" "$build"
. "$top/tests/program/play.bash"
# The optimised build has no test programs: the X11 client is built here.
helper="$home/x11_helper"
cc -O2 -o "$helper" "$top/tests/program/x11_helper.c" -lX11
# The tutorials hold the pointer while they demonstrate; no start pane. The
# frames are counted: each step waits for what it leads to, as a player
# would, so a loaded machine slows the soak down but does not derail it.
FROGPOND_TIMING=1 start_first_puzzle position=0,0
wait_for_score_card
xdotool windowraise "$window"
mapfile -t steps < <(solution puzzle1000)
[ "${#steps[@]}" -ge 2 ] || { echo "no solution in puzzle1000"; exit 1; }
inner="$((width / 10)) $((height / 10)) $((width * 9 / 10)) $((height * 9 / 10))"

# With SOAK_SHOTS set to a folder, a picture of the window after each part
# of the first round, to see that the script plays what it says.
shot() {
  [ -n "${SOAK_SHOTS:-}" ] && [ "${rounds:-0}" -eq 0 ] && "$helper" shot "$window" "$SOAK_SHOTS/$1.ppm" || true
}
# Window pixels of board cell ($1, $2).
cell() { pixel_of "$1" "$2"; }
# The screen turned by the key $1: the picture changes, then rests.
turn() {
  changed turn $inner >/dev/null
  xdotool key "$1"
  until_look turn -gt $(($(area $inner) / 10)) $inner || true
  wait_still $inner
}
# Escape and "Back to the pond" from the win menu to the grid, a scroll, and
# the first pad played through its card.
to_grid_and_back() {
  xdotool key Escape
  wait_for_page middle "Escape opened no win menu"
  wait_still $(middle_box)
  tap_off_page middle $((width / 2)) $((height * 585 / 1000)) 10 "\"Back to the pond\" left the win menu up"
  wait_still $inner
  shot 6-grid
  drag_cells 4 9 4 2
  wait_still $inner
  drag_cells 4 2 4 9
  wait_still $inner
  tap_for_page $(cell -0.125 -1.5) "the first pad opened no card"
  tap_off_page middle $(cell 3.9 5.5) 10 "the card's play button did not enter the puzzle"
  wait_for_score_card
  shot 7-back
}
round() {
  # A move, undone and made again by keys.
  step "${steps[0]}" "${steps[1]}" || true
  shot 1-moved
  for key in ctrl+z ctrl+y Left Right; do
    moves_kept
    xdotool key "$key"
    moves_changed || true
  done
  # The in-game menu opened and left by "Back to the puzzle".
  xdotool key Escape
  wait_for_page middle "Escape opened no in-game menu"
  wait_still $(middle_box)
  shot 2-menu
  tap_off_page middle $(cell 3.5 1.6) 10 "\"Back to the puzzle\" left the menu up"
  wait_for_score_card
  # The screen turned sideways and back.
  turn ctrl+Left
  shot 3-turned
  turn ctrl+Up
  # The options pane by its round button (lower right) and closed again by
  # its check mark.
  tap_for_page $(cell 6.9 9.4) "the round button opened no options"
  shot 4-options
  tap_off_page middle $(cell 3.45 4.96) 10 "the check mark left the options up"
  # The rest of the solution: the win, its petals and the replay's offer.
  local i
  for ((i = 1; i + 1 < ${#steps[@]}; ++i)); do step "${steps[$i]}" "${steps[$((i + 1))]}" || true; done
  sleep 6
  shot 5-won
  # Back to the first puzzle through the grid, fresh.
  to_grid_and_back
}

kb() { awk -v k="$1" '$1 == k ":" {print $2}' "/proc/$pid/status"; }
echo "Soak ($minutes minutes of scripted play, window ${width}x${height})"
printf "  %6s %10s %10s\n" minute "peak MB" "rss MB"
start=$(date +%s)
next=60
declare -a peaks
while :; do
  round
  rounds=$((${rounds:-0} + 1))
  kill -0 "$pid" 2>/dev/null || { echo "the game ended:"; tail -5 "$home/err"; exit 1; }
  now=$(($(date +%s) - start))
  while [ "$now" -ge "$next" ]; do
    m=$((next / 60))
    peaks[$m]=$(kb VmHWM)
    printf "  %6d %10.1f %10.1f\n" "$m" "$(echo "${peaks[$m]} / 1024" | bc -l)" "$(echo "$(kb VmRSS) / 1024" | bc -l)"
    next=$((next + 60))
  done
  [ "$now" -ge $((minutes * 60)) ] && break
done
if [ "$minutes" -gt 2 ]; then
  printf "  peak growth after minute 2: %.1f MB   target < 5 MB\n" \
    "$(echo "(${peaks[$minutes]} - ${peaks[2]}) / 1024" | bc -l)"
fi
