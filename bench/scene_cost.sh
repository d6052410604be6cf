#!/usr/bin/env bash
# What the game costs the processor on Mesa's software renderer, beside the
# least a program on the same platform pays: the bare GL window (bench/bare,
# a full-window quad and 20 sprites at the game's frame cap and window size).
# In one run, several rounds, medians: the share of a core with the first
# puzzle on screen (no tutorial), on a new player's first screen (the
# tutorial's card over the frozen, blurred scene) and in the front end's grid,
# each with its ratio to the bare window; peak memory of each; the wall time
# of the puzzle's frames (median and 99th percentile).
#
#   bench/scene_cost.sh [BUILD_DIR] [ROUNDS]     (default: build/release, 3)
#
# Targets: the puzzle at most 1.0x the bare window, a frozen scene under a
# picture at most 0.3x, peak memory at most the bare window's + 30 MB.
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/release}"
rounds="${2:-3}"
settle_s=3
measure_s=8
. "$(dirname "$0")/common.bash" "$build" "$rounds"

cc -O2 -o "$work/x11_helper" "$top/tests/program/x11_helper.c" -lX11
helper="$work/x11_helper"
exe="$build/frogpond"
bare="$build/bench/bare_window"
[ -x "$bare" ] || { echo "no $bare: build with -DFROG_BENCH=ON"; exit 1; }
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
tick="$(getconf CLK_TCK)"

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
median() { sort -n | awk '{v[NR] = $1} END { print (NR ? v[int((NR + 1) / 2)] : "n/a") }'; }

# Share of a core (percent) the process in $pid uses over measure_s seconds.
measure() {
  local c0 t0 c1 t1
  c0=$(cpu_ticks "$pid"); t0=$(now_ms)
  sleep "$measure_s"
  c1=$(cpu_ticks "$pid"); t1=$(now_ms)
  awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" -v k="$tick" 'BEGIN {printf "%.1f\n", 100 * c / k / (t / 1000)}'
}

# Starts the game on a home of its own; $1 names the home, $2 is "new" for a
# new player (tutorials kept, start pane shown) or "puzzle" (straight to the
# current puzzle, no tutorials). Waits until the puzzle stands alone.
start_game() {
  home="$work/$1"
  if [ "$2" = puzzle ]; then
    puzzle_home "$home"
  else
    new_player_home "$home"
  fi
  start_timed "$home" "$exe"
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Board cells to window pixels, as tests/program/common.bash reads the view.
pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}

: >"$work/results"
: >"$work/frames"
for round in $(seq "$rounds"); do
  # The first puzzle, whole scene running; then the grid, reached as a
  # player does: Escape, then "Back to the pond" on the in-game menu.
  start_game "puzzle$round" puzzle
  sleep "$settle_s"
  lines_before=$(wc -l <"$home/err")
  echo "puzzle $(measure) $(peak_kb "$pid")" >>"$work/results"
  # Each frame's wall time while the puzzle was measured, milliseconds.
  tail -n +"$((lines_before + 1))" "$home/err" | awk '/frogpond-timing: frame/ {print $3 / 1000}' >>"$work/frames"
  read -r lx ly < <(pixel_of 3.5 4.1)
  xdotool mousemove --window "$window" "$lx" "$ly"
  sleep 0.3
  xdotool key Escape
  sleep 2
  xdotool mousemove --window "$window" "$lx" "$ly" click 1
  # Away from the pads, so no pad is pressed while measuring.
  xdotool mousemove --window "$window" 2 2
  sleep $((settle_s + 2))
  echo "grid $(measure) $(peak_kb "$pid")" >>"$work/results"
  stop

  # A new player's first screen: the start pane turns to the first puzzle
  # and its tutorial shows its card over the frozen scene.
  start_game "new$round" new
  sleep "$settle_s"
  echo "tutorial $(measure) $(peak_kb "$pid")" >>"$work/results"
  stop

  "$bare" "$width" "$height" >/dev/null 2>&1 &
  pid=$!
  sleep "$settle_s"
  echo "bare $(measure) $(peak_kb "$pid")" >>"$work/results"
  stop
done

figure() { awk -v k="$1" -v c="$2" '$1 == k {print $c}' "$work/results" | median; }
bare_cpu=$(figure bare 2)
bare_mem=$(figure bare 3)
echo "Scene cost (Xvfb 1280x1024, Mesa software GL, window ${width}x${height}, $rounds rounds, medians)"
printf "  %-30s %8s %8s %12s %10s\n" "scene" "core %" "ratio" "peak MB" "over bare"
for scene in bare puzzle tutorial grid; do
  cpu=$(figure "$scene" 2)
  mem=$(figure "$scene" 3)
  label=$scene
  case $scene in
    bare) label="bare GL window" ;;
    puzzle) label="first puzzle (no tutorial)" ;;
    tutorial) label="tutorial card (frozen scene)" ;;
    grid) label="front end's grid" ;;
  esac
  awk -v l="$label" -v c="$cpu" -v b="$bare_cpu" -v m="$mem" -v bm="$bare_mem" 'BEGIN {
    printf "  %-30s %8.1f %7.2fx %12.1f %+9.1f\n", l, c, (b > 0 ? c / b : 0), m / 1024, (m - bm) / 1024 }'
done
sort -n "$work/frames" | awk '{v[NR] = $1} END {
  if (NR == 0) exit
  i = int(NR * 0.99 + 0.999); if (i > NR) i = NR
  printf "  first puzzle frame wall time: median %.2f ms, p99 %.2f ms (%d frames)\n", v[int((NR + 1) / 2)], v[i], NR }'
echo "  targets: puzzle <= 1.0x, frozen scene <= 0.3x, peak memory <= bare + 30 MB, frame p99 <= 25 ms"
