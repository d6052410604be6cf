#!/usr/bin/env bash
# Times the real program under Xvfb with Mesa's software renderer, at the
# default window size: start to the first loading-screen frame, to the first
# frame of the loop, to the start pane on screen, to the first puzzle seen on
# the page turning in and to the puzzle with no page over it (a new player's
# start), wall and processor time of a loop frame (median and
# 99th percentile), and the share of a core used while the window is shown and
# while it is unmapped (as when minimised).
#
#   bench/program_timing.sh [BUILD_DIR]     (default: build/release)
#
# Targets: first frame within 250 ms, loop within 1 s, the first puzzle seen
# within 800 ms, 99th percentile frame
# within 25 ms, under 1% of a core while unmapped.
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/release}"
starts=5
shown_s=10
hidden_s=10
. "$(dirname "$0")/common.bash" "$build"

cc -O2 -o "$work/x11_helper" "$top/tests/program/x11_helper.c" -lX11
helper="$work/x11_helper"
exe="$build/frogpond"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
tick="$(getconf CLK_TCK)"

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Median and 99th percentile of a column of numbers (nearest rank).
percentiles() {
  sort -n | awk '{v[NR] = $1} END {
    if (NR == 0) { print "n/a n/a"; exit }
    m = v[int((NR + 1) / 2)]; i = int(NR * 0.99 + 0.999); if (i < 1) i = 1; if (i > NR) i = NR
    printf "%.2f %.2f\n", m, v[i] }'
}

# Starts the game; sets pid and home, waits for the first loop frame.
start_game() {
  home="$work/home$1"
  new_player_home "$home"
  local t0
  t0=$(now_ms)
  FROGPOND_HOME="$home" FROGPOND_TIMING=1 "$exe" >/dev/null 2>"$home/err" &
  pid=$!
  wait_for_puzzle "$home/err"
  local loading loop pane seen puzzle
  loading=$(awk '/loading-frame/ {print $3; exit}' "$home/err")
  loop=$(awk '/loop-frame/ {print $3; exit}' "$home/err")
  pane=$(awk '/startpane-frame/ {print $3; exit}' "$home/err")
  seen=$(awk '/puzzle-seen-frame/ {print $3; exit}' "$home/err")
  puzzle=$(awk '/puzzle-frame/ {print $3; exit}' "$home/err")
  [ -n "$loop" ] || { echo "the game did not reach its loop:"; cat "$home/err"; exit 1; }
  [ -n "$pane" ] && [ -n "$seen" ] && [ -n "$puzzle" ] || { echo "no start pane or no puzzle on screen:"; cat "$home/err"; exit 1; }
  echo "$((loading - t0)) $((loop - t0)) $((pane - t0)) $((seen - t0)) $((puzzle - t0))" >>"$work/starts"
}

stop_game() {
  "$helper" close "$window" >/dev/null
  wait "$pid" || { echo "the game ended with status $?"; exit 1; }
  pid=""
}

: >"$work/starts"
for run in $(seq "$starts"); do
  start_game "$run"
  window=$("$helper" find "Frog Pond" 10000)
  if [ "$run" -lt "$starts" ]; then
    stop_game
    continue
  fi
  # The last run stays up for the steady-state figures.
  size=$("$helper" size "$window")
  sleep 1
  lines_before=$(wc -l <"$home/err")
  c0=$(cpu_ticks "$pid"); t0=$(now_ms)
  sleep "$shown_s"
  c1=$(cpu_ticks "$pid"); t1=$(now_ms)
  tail -n +"$((lines_before + 1))" "$home/err" | awk '/frogpond-timing: frame/ {print $3 / 1000, $4 / 1000}' >"$work/frames"
  "$helper" unmap "$window"
  sleep 1
  c2=$(cpu_ticks "$pid"); t2=$(now_ms)
  sleep "$hidden_s"
  c3=$(cpu_ticks "$pid"); t3=$(now_ms)
  "$helper" map "$window"
  sleep 0.5
  stop_game
done

read -r load_med load_p99 < <(awk '{print $1}' "$work/starts" | percentiles)
read -r loop_med loop_p99 < <(awk '{print $2}' "$work/starts" | percentiles)
read -r pane_med pane_p99 < <(awk '{print $3}' "$work/starts" | percentiles)
read -r seen_med seen_p99 < <(awk '{print $4}' "$work/starts" | percentiles)
read -r puzzle_med puzzle_p99 < <(awk '{print $5}' "$work/starts" | percentiles)
read -r wall_med wall_p99 < <(awk '{print $1}' "$work/frames" | percentiles)
read -r cpu_med cpu_p99 < <(awk '{print $2}' "$work/frames" | percentiles)
frames=$(wc -l <"$work/frames")
shown=$(awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" -v k="$tick" 'BEGIN {printf "%.1f", 100 * c / k / (t / 1000)}')
hidden=$(awk -v c="$((c3 - c2))" -v t="$((t3 - t2))" -v k="$tick" 'BEGIN {printf "%.2f", 100 * c / k / (t / 1000)}')

echo "Program timing (Xvfb 1280x1024, Mesa software GL, window $size, $starts starts)"
printf "  start to first loading frame   median %s ms (max of %d: %s)   target <= 250 ms\n" \
  "$load_med" "$starts" "$(awk '{print $1}' "$work/starts" | sort -n | tail -1)"
printf "  start to first loop frame      median %s ms (max of %d: %s)   target <= 1000 ms\n" \
  "$loop_med" "$starts" "$(awk '{print $2}' "$work/starts" | sort -n | tail -1)"
printf "  start to start pane on screen  median %s ms (max of %d: %s)\n" \
  "$pane_med" "$starts" "$(awk '{print $3}' "$work/starts" | sort -n | tail -1)"
printf "  start to first puzzle seen     median %s ms (max of %d: %s)   target <= 800 ms\n" \
  "$seen_med" "$starts" "$(awk '{print $4}' "$work/starts" | sort -n | tail -1)"
printf "  start to first puzzle alone    median %s ms (max of %d: %s)   (the start pane's turn, ui/fliptime, after the pane)\n" \
  "$puzzle_med" "$starts" "$(awk '{print $5}' "$work/starts" | sort -n | tail -1)"
printf "  loop frame, wall               median %s ms, p99 %s ms (%d frames)   target p99 <= 25 ms\n" \
  "$wall_med" "$wall_p99" "$frames"
printf "  loop frame, processor          median %s ms, p99 %s ms\n" "$cpu_med" "$cpu_p99"
printf "  core share, window shown       %s %%\n" "$shown"
printf "  core share, window unmapped    %s %%   target < 1 %%\n" "$hidden"
