#!/usr/bin/env bash
# Without a display the game cannot open its window: a non-zero status and
# exactly one line on stderr saying why.
set -u
exe="$1"
build="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cp -r "$build/data" "$home/data"

env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 FROGPOND_HOME="$home" timeout 60 "$exe" >"$home/out" 2>"$home/err"
status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
  echo "expected a failing status, got $status"; cat "$home/err"; exit 1
fi
lines=$(wc -l <"$home/err")
if [ "$lines" -ne 1 ]; then
  echo "expected one line on stderr, got $lines:"; cat "$home/err"; exit 1
fi
grep -q "display" "$home/err" || { echo "stderr does not mention the display:"; cat "$home/err"; exit 1; }
echo "ok: status $status, $(cat "$home/err")"
