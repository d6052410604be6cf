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

if [ -z "${FROG_SOAK_INSIDE:-}" ]; then
  export FROG_SOAK_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0" "$build" "$minutes"
fi

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -o "$work/x11_helper" "$top/tests/program/x11_helper.c" -lX11
helper="$work/x11_helper"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
home="$work/home"
mkdir -p "$home"
cp -r "$build/data" "$home/data"
# The tutorials hold the pointer while they demonstrate; no start pane.
rm -rf "$home/data/tutorial"
sed -i 's/startpane="[^"]*"/startpane=""/' "$home/data/rules.xml"
echo '<preferences currentpuzzle="puzzle1000" />' >"$home/preferences.xml"
FROGPOND_HOME="$home" "$build/frogpond" position=0,0 >/dev/null 2>"$home/err" &
pid=$!
window=$("$helper" find "Frog Pond" 60000)
size=$("$helper" size "$window")
width=${size%x*}
height=${size#*x}
# Loading and the first puzzle's page turn.
sleep 6
xdotool windowraise "$window"
mapfile -t steps < <(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/puzzle1000.xml")
[ "${#steps[@]}" -ge 2 ] || { echo "no solution in puzzle1000"; exit 1; }

# Board cells to window pixels, as tests/program/common.bash reads the view.
pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}
drag() {
  local x0 y0 x1 y1 i
  read -r x0 y0 < <(pixel_of "$1" "$2")
  read -r x1 y1 < <(pixel_of "$3" "$4")
  xdotool mousemove --window "$window" "$x0" "$y0"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  for i in $(seq 1 20); do
    xdotool mousemove --window "$window" $((x0 + (x1 - x0) * i / 20)) $((y0 + (y1 - y0) * i / 20))
    sleep 0.03
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 1.6
}
tap() {
  local x y
  read -r x y < <(pixel_of "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep "${3:-1.5}"
}
# The move from stance $1 to stance $2 (a stance prints y and x of foot 3
# first and of foot 0 last), dragged.
move() {
  local k
  for k in 0 1 2 3; do
    if [ "${1:$((6 - 2 * k)):2}" != "${2:$((6 - 2 * k)):2}" ]; then
      drag "${1:$((7 - 2 * k)):1}" "${1:$((6 - 2 * k)):1}" "${2:$((7 - 2 * k)):1}" "${2:$((6 - 2 * k)):1}"
      return
    fi
  done
}
# Escape and "Back to the pond" to the grid, a scroll, and the first pad played.
to_grid_and_back() {
  tap 3.5 4.1 0.3
  xdotool key Escape
  sleep 2
  tap 3.5 4.1 3
  shot 6-grid
  drag 4 9 4 2
  drag 4 2 4 9
  tap -0.125 -1.5 2
  tap 3.9 5.5 2.5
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
  tap 3.5 1.6 2
  # The screen turned sideways and back.
  xdotool key ctrl+Left; sleep 2; shot 3-turned; xdotool key ctrl+Up; sleep 2
  # The options pane by its round button (lower right) and closed again.
  tap 6.9 9.4 2.5
  shot 4-options
  tap "$ok_x" "$ok_y" 2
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
