#!/usr/bin/env bash
# Mesa's software rasteriser draws the game's window on the game's own
# thread, without the thread for each core it would start by itself, and a
# game that opens full screen with them; F11 switches between the two; a
# count the player set (LP_NUM_THREADS) is kept. Each way the pond is drawn.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

rasteriser_threads() { grep -l '^llvmpipe' /proc/"$pid"/task/*/comm 2>/dev/null | wc -l; }

# ./test sets a count for every test; the first run plays a player who set none.
unset LP_NUM_THREADS
start_first_puzzle position=0,0
wait_for_pond
n=$(rasteriser_threads)
[ "$n" -eq 0 ] || fail "with no count set the rasteriser draws with $n threads of its own"

# F11 in that game: full screen, over the million pixels, draws on the
# rasteriser's threads, and F11 again gives the window back on the game's
# own thread, each time on a context made anew with every picture loaded
# again: the pond shows. $1 is the size to wait for, $2 a test of the count.
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
windowed="${width}x$height"
f11_to() {
  xdotool mousemove --window "$window" 20 20
  press_f11_for "$1"
  wait_for_pond
  n=$(rasteriser_threads)
  [ "$n" $2 ] || fail "at $1 the rasteriser draws with $n threads of its own"
}
f11_to "$screen" "-gt 0"
f11_to "$windowed" "-eq 0"
close_and_end
[ -s "$home/err" ] && fail "the program said something on stderr"

# Full screen from the start (1280 x 1024, over the window's million pixels).
# The leak checker stops every thread at exit, and the rasteriser's, torn down
# at that moment, can crash its tracer: it is not what these runs check.
no_leak_check="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
echo '<preferences currentpuzzle="puzzle1000" fullscreen="true" />' >"$home/preferences.xml"
ASAN_OPTIONS="$no_leak_check" start_game
wait_for_pond
n=$(rasteriser_threads)
[ "$n" -gt 0 ] || fail "full screen, the rasteriser has no threads of its own"
close_and_end

# The player's own count, in the window again.
echo '<preferences currentpuzzle="puzzle1000" />' >"$home/preferences.xml"
LP_NUM_THREADS=2 ASAN_OPTIONS="$no_leak_check" start_game position=0,0
wait_for_pond
n=$(rasteriser_threads)
[ "$n" -eq 2 ] || fail "the player's LP_NUM_THREADS=2 gave $n threads"
close_and_end
echo "ok: no rasteriser threads of its own in the window, $n with the player's count; threads full screen, from the start and by F11"
