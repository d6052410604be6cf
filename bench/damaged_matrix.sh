#!/usr/bin/env bash
# The full damaged-data matrix: every kind of document the game loads meets
# every damage (tests/matrix/damaged_data.sh all), on the sanitizer build.
# Too long for ./test; prints a line per case and the count of failures.
#
#   bench/damaged_matrix.sh [BUILD_DIR] [PATTERN]     (default: build/test)
#
# PATTERN, an extended regular expression, keeps the cases whose row
# ("kind|file|damage|expected|reason") matches.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build/test}" && pwd)"
# As ctest runs the whole-program tests (tests/CMakeLists.txt).
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 ASAN_OPTIONS=intercept_tls_get_addr=0 \
  LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec bash "$top/tests/matrix/damaged_data.sh" "$build/frogpond" "$build" all "${2:-}"
