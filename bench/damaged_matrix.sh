#!/usr/bin/env bash
# The full damaged-data matrix: every kind of document the game loads meets
# every damage, each place a number stands is set alone to 0 and to -0, and
# each document with colours has them all malformed
# (tests/matrix/damaged_data.sh all); every case with its short play. Too
# long for ./test; prints a line per case, then the figures: cases, crashes,
# hangs, silent where a line was due, unusable and silent, unusable with a
# line, fatal stops, failed.
#
#   bench/damaged_matrix.sh [BUILD_DIR] [PATTERN]     (default: build/test)
#
# BUILD_DIR may be the sanitizer build (build/test) or the optimised one
# (build/release: several times faster, but a memory error shows only where
# it crashes). PATTERN, an extended regular expression, keeps the cases
# whose row ("kind|file|damage|expected|reason") matches.
# FROG_MATRIX_JOBS cases run at once (by default the processors, four at
# most): each keeps about one processor busy.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build/test}" && pwd)"
# The optimised build has no tests: the X11 helper is built here.
if [ ! -x "$build/tests/x11_helper" ]; then
  helper_dir="$(mktemp -d)"
  trap 'rm -rf "$helper_dir"' EXIT
  cc -O2 -o "$helper_dir/x11_helper" "$top/tests/program/x11_helper.c" -lX11
  export FROG_X11_HELPER="$helper_dir/x11_helper"
fi
# As ctest runs the whole-program tests (tests/CMakeLists.txt).
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 ASAN_OPTIONS=intercept_tls_get_addr=0 \
  LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
bash "$top/tests/matrix/damaged_data.sh" "$build/frogpond" "$build" all "${2:-}"
