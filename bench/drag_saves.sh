#!/usr/bin/env bash
# The frames of the first puzzle while a foot is dragged back and forth
# between the start and the first step of the solution, each settling a move
# or taking it back, with the game's own pointer: the wall time of each frame
# (median and 99th percentile) for two builds of the game, in alternating
# rounds on the same data. Made to compare a game that saves the game in
# progress after every move with one that does not, and show that the save
# costs no frame.
#
#   bench/drag_saves.sh [BASE_EXE] [BUILD_DIR] [ROUNDS] [SECONDS]
#     (defaults: none, build/release, 3, 15; without BASE_EXE only the build's
#      game is measured)
set -euo pipefail
base="${1:-}"
build="${2:-$(cd "$(dirname "$0")/.." && pwd)/build/release}"
rounds="${3:-3}"
seconds="${4:-15}"
. "$(dirname "$0")/common.bash" "$base" "$build" "$rounds" "$seconds"
cc -O2 -o "$work/x11_helper" "$top/tests/program/x11_helper.c" -lX11
helper="$work/x11_helper"
export SDL_AUDIODRIVER=dummy

pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}

# The foot the first step of the first puzzle moves, from and to.
mapfile -t steps < <(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$build/data/puzzle/puzzle1000.xml")
[ "${#steps[@]}" -ge 2 ] || { echo "no solution in the first puzzle"; exit 1; }
foot=-1
for k in 0 1 2 3; do [ "${steps[0]:$((6 - 2 * k)):2}" != "${steps[1]:$((6 - 2 * k)):2}" ] && foot=$k; done
from="${steps[0]:$((7 - 2 * foot)):1} ${steps[0]:$((6 - 2 * foot)):1}"
to="${steps[1]:$((7 - 2 * foot)):1} ${steps[1]:$((6 - 2 * foot)):1}"

# Drags with the pointer from window pixel ($1, $2) to ($3, $4) in 15 steps.
drag() {
  local i path=()
  for i in $(seq 1 15); do path+=(mousemove --window "$window" $(($1 + ($3 - $1) * i / 15)) $(($2 + ($4 - $2) * i / 15)) sleep 0.03); done
  xdotool mousemove --window "$window" "$1" "$2" sleep 0.1 mousedown 1 "${path[@]}" sleep 0.2 mouseup 1 sleep 0.4
}

# Runs the game $2 on a home named $1 and drags for $seconds; the frames'
# wall times (ms) go to $work/$3.frames; how many times the preferences file
# was seen rewritten (looked at after each drag there and back) to
# $work/$3.saves.
measure() {
  local home="$work/$1" x0 y0 x1 y1 end saves=0 stamp last
  puzzle_home "$home"
  start_timed "$home" "$2"
  read -r x0 y0 < <(pixel_of $from)
  read -r x1 y1 < <(pixel_of $to)
  sleep 3
  mark=$(wc -l <"$home/err")
  last=$(stat -c '%i %Y.%y' "$home/preferences.xml" 2>/dev/null || true)
  end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    drag "$x0" "$y0" "$x1" "$y1"
    drag "$x1" "$y1" "$x0" "$y0"
    stamp=$(stat -c '%i %Y.%y' "$home/preferences.xml" 2>/dev/null || true)
    [ "$stamp" != "$last" ] && saves=$((saves + 1))
    last=$stamp
  done
  tail -n +"$((mark + 1))" "$home/err" | awk '/^frogpond-timing: frame / {print $3 / 1000}' >>"$work/$3.frames"
  echo "$saves" >>"$work/$3.saves"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

summary() {
  sort -n "$work/$1.frames" | awk -v label="$2" -v saves="$(awk '{n += $1} END {print n + 0}' "$work/$1.saves")" '{v[NR] = $1} END {
    if (NR == 0) { printf "  %-34s no frames\n", label; exit }
    i = int(NR * 0.99 + 0.999); if (i > NR) i = NR
    printf "  %-6s median %6.2f ms   p99 %6.2f ms   (%d frames, file seen rewritten after %d of the drags)\n", label, v[int((NR + 1) / 2)], v[i], NR, saves }'
}

: >"$work/build.frames"; : >"$work/build.saves"; : >"$work/base.frames"; : >"$work/base.saves"
for round in $(seq "$rounds"); do
  [ -n "$base" ] && measure "base$round" "$base" base
  measure "build$round" "$build/frogpond" build
done
echo "Frames while dragging a foot (Xvfb 1280x1024, Mesa software GL, $rounds rounds of $seconds s, alternating)"
[ -n "$base" ] && echo "  base:  $base"
echo "  build: $build/frogpond"
[ -n "$base" ] && summary base base
summary build build
