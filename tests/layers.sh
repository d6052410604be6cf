#!/usr/bin/env bash
# The layers of the code hold:
# - the display-free programs (given after the source directory) load no SDL,
#   EGL, GL or X11 library;
# - nothing in src/Core or src/Puzzle includes from the folders above them or
#   a header of those libraries.
#   tests/layers.sh <source-dir> <program>...
set -euo pipefail
top="$1"; shift
failed=0
for program in "$@"; do
  found="$(ldd "$program" | grep -E 'lib(SDL|EGL|GL|X11|xcb|asound|pulse)' || true)"
  if [ -n "$found" ]; then
    echo "FAIL: $(basename "$program") loads display or sound libraries:"
    echo "$found"
    failed=1
  fi
done
found="$(grep -rnE '#include *["<](App|Graphics|Pond|Markup|Audio|Platform)/|#include *<(SDL|EGL|GL|GLES|X11)/' \
  "$top/src/Core" "$top/src/Puzzle" || true)"
if [ -n "$found" ]; then
  echo "FAIL: the display-free folders include from above:"
  echo "$found"
  failed=1
fi
exit "$failed"
