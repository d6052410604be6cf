#!/usr/bin/env bash
# Where a frame's processor time goes with the first puzzle on screen (no
# tutorial), part by part: the frame's clear and swap, every drawing by its
# class, and inside the pond its kept picture and each layer drawn live; and
# how many times a frame each part was drawn (a kept picture drawn afresh in
# a third of the frames shows 0.33).
# The rasteriser runs on the game's own thread, as the game has it unless
# LP_NUM_THREADS says otherwise (set here too, so a count in the caller's
# environment does not spread the parts over threads), and the GL finishes
# each part before the next, so the parts add up to the frame.
#
#   bench/frame_parts.sh [BUILD_DIR] [SECONDS]     (default: build/release, 20)
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/release}"
seconds="${2:-20}"
. "$(dirname "$0")/common.bash" "$build" "$seconds"

home="$work/home"
puzzle_home "$home"
SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 FROGPOND_HOME="$home" FROGPOND_TIMING=parts \
  "$build/frogpond" position=0,0 >/dev/null 2>"$home/err" &
pid=$!
wait_for_puzzle "$home/err"
sleep 2
mark=$(wc -l <"$home/err")
sleep "$seconds"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""

# The reports (200 frames each) that lie wholly in the measured stretch,
# averaged, beside the same frames' processor time as the loop times it.
# Class names are printed as the compiler keeps them ("5CPond"), shown
# without the length.
tail -n +"$((mark + 1))" "$home/err" | awk '
  /^frogpond-timing: frame / { inreport = 0; pending++; pendingcpu += $4 / 1000; next }
  /^frogpond-timing: part / {
    if (!inreport) {
      # A report follows the last of its frames: the first one began before
      # the measured stretch and is left out.
      inreport = 1
      if (++reports > 1) { frames += pending; cpu += pendingcpu }
      pending = 0; pendingcpu = 0
    }
    if (reports == 1) next
    name = $5; for (i = 6; i <= NF; i++) name = name " " $i
    gsub(/(^| )[0-9]+C/, " C", name); sub(/^ /, "", name)
    if (!(name in sum)) order[++n] = name
    sum[name] += $3
    times[name] += $4
  }
  END {
    if (reports < 2) { print "no whole report measured: give it more seconds"; exit 1 }
    total = 0
    for (i = 1; i <= n; i++) { avg[order[i]] = sum[order[i]] / (reports - 1); total += avg[order[i]] }
    printf "Frame parts, first puzzle, rasteriser on one thread (%d frames)\n", frames
    printf "  %-58s %9s %12s\n", "part", "ms/frame", "times/frame"
    cmd = "sort -t\"\t\" -k2,2nr"
    for (i = 1; i <= n; i++) printf "%s\t%.3f\t%.2f\n", order[i], avg[order[i]], times[order[i]] / (reports - 1) | cmd
    close(cmd)
    printf "  %-58s %9.2f\n", "all parts", total
    printf "  %-58s %9.2f\n", "the frame as timed by the loop (processor, mean)", cpu / frames
  }' | awk -F'\t' -v OFS='' 'NF == 3 { printf "  %-58s %9s %12s\n", $1, $2, $3; next } { print }'
