#!/usr/bin/env bash
# Mesa's software rasteriser draws the game on the game's own thread, without
# the thread a core it would start by itself; a count the player set
# (LP_NUM_THREADS) is kept. Either way the pond is drawn.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

rasteriser_threads() { grep -l '^llvmpipe' /proc/"$pid"/task/*/comm 2>/dev/null | wc -l; }

# ./test sets a count for every test; the first run plays a player who set none.
unset LP_NUM_THREADS
start_first_puzzle position=0,0
wait_for_pond
n=$(rasteriser_threads)
[ "$n" -eq 0 ] || fail "with no count set the rasteriser draws with $n threads of its own"
close_and_end
[ -s "$home/err" ] && fail "the program said something on stderr"

# The player's own count. The leak checker stops every thread at exit, and
# the rasteriser's, torn down at that moment, can crash its tracer: it is not
# what this run checks.
LP_NUM_THREADS=2 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" start_game position=0,0
wait_for_pond
n=$(rasteriser_threads)
[ "$n" -eq 2 ] || fail "the player's LP_NUM_THREADS=2 gave $n threads"
close_and_end
echo "ok: no rasteriser threads of its own by default, the player's two kept"
