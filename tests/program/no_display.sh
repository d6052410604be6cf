#!/usr/bin/env bash
# Where the game cannot open its window it says why in exactly one line on
# stderr, ends with a failing status and leaves the terminal alone: without
# an X display (SDL left to choose its video driver, as a player's shell
# leaves it), and with a video driver named that gives no X11 window.
set -u
exe="$1"
build="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cp -r "$build/data" "$home/data"

failed=0
# What the case sets, then a word its line must hold.
while IFS='|' read -r settings word; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $settings FROGPOND_HOME="$home" timeout 60 "$exe" \
    </dev/null >"$home/out" 2>"$home/err"
  status=$?
  what="${settings:-no display}"
  before=$failed
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "$what: expected a failing status, got $status"; failed=1
  fi
  if [ "$(wc -l <"$home/err")" -ne 1 ] || ! grep -q "$word" "$home/err"; then
    echo "$what: expected one line on stderr naming \"$word\", got:"; cat "$home/err"; failed=1
  fi
  if [ -s "$home/out" ]; then
    echo "$what: expected nothing on stdout, got $(wc -c <"$home/out") bytes"; failed=1
  fi
  [ "$failed" -eq "$before" ] && echo "ok ($what): status $status, $(cat "$home/err")"
done <<'CASES'
|display
SDL_VIDEODRIVER=dummy|"dummy" video driver
CASES
exit "$failed"
