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
# The tutorials hold the pointer while they demonstrate; no start pane.
start_first_puzzle position=0,0
wait_for_score_card
xdotool windowraise "$window"
mapfile -t steps < <(solution puzzle1000)
[ "${#steps[@]}" -ge 2 ] || { echo "no solution in puzzle1000"; exit 1; }

drag() {
  drag_cells "$@"
  sleep 1.6
}
# Taps board cell ($1, $2) and waits $3 s (1.5 by default).
tap_cell() {
  local x y
  read -r x y < <(pixel_of "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep "${3:-1.5}"
}
# The move from stance $1 to stance $2, dragged.
move() {
  local f
  f=$(foot_between "$1" "$2")
  drag $(cell_of "$1" "$f") $(cell_of "$2" "$f")
}
# Escape and "Back to the pond" to the grid, a scroll, and the first pad played.
to_grid_and_back() {
  tap_cell 3.5 4.1 0.3
  xdotool key Escape
  sleep 2
  tap_cell 3.5 4.1 3
  shot 6-grid
  drag 4 9 4 2
  drag 4 2 4 9
  tap_cell -0.125 -1.5 2
  tap_cell 3.9 5.5 2.5
  shot 7-back
}
# With SOAK_SHOTS set to a folder, a picture of the window after each part
# of the first round, to see that the script plays what it says.
shot() {
  [ -n "${SOAK_SHOTS:-}" ] && [ "${rounds:-0}" -eq 0 ] && "$helper" shot "$window" "$SOAK_SHOTS/$1.ppm" || true
}
# The options pane's check mark.
ok_x=3.45
ok_y=4.96
round() {
  # A move, undone and made again by key and by swipe-free keys.
  move "${steps[0]}" "${steps[1]}"
  shot 1-moved
  for key in ctrl+z ctrl+y Left Right; do xdotool key "$key"; sleep 0.4; done
  # The in-game menu opened and closed.
  xdotool key Escape; sleep 2; shot 2-menu
  # "Back to the puzzle".
  tap_cell 3.5 1.6 2
  # The screen turned sideways and back.
  xdotool key ctrl+Left; sleep 2; shot 3-turned; xdotool key ctrl+Up; sleep 2
  # The options pane by its round button (lower right) and closed again.
  tap_cell 6.9 9.4 2.5
  shot 4-options
  tap_cell "$ok_x" "$ok_y" 2
  # The rest of the solution: the win, its petals and the replay's offer.
  local i
  for ((i = 1; i + 1 < ${#steps[@]}; ++i)); do move "${steps[$i]}" "${steps[$((i + 1))]}"; done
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
