#!/usr/bin/env bash
# The puzzle is played on its pond: once the game is up, the frog's leaf lies
# green under the middle of the board, and the water shows teal below it,
# where the loop's clear colour would otherwise be.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
# The first tutorial's card would cover the water below the leaf.
without_tutorials

start_game position=0,0

# Board cells to window pixels: the view shows the cells -1.5..8.5 across and
# -4..11 down (the rules' "ui/criticalview"), fitted to the window's shape.
pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}
# "green" when green leads, "teal" when green and blue both lead red, else the
# colour itself.
hue() {
  local c r g b
  c=$("$helper" pixel "$window" "$1" "$2" 2>/dev/null) || { echo none; return; }
  r=$((16#${c:0:2})); g=$((16#${c:2:2})); b=$((16#${c:4:2}))
  if [ "$g" -gt $((r + 30)) ] && [ "$g" -gt $((b + 30)) ]; then echo green
  elif [ "$g" -gt $((r + 30)) ] && [ "$b" -gt $((r + 30)) ]; then echo teal
  else echo "$c"; fi
}

# Between the knobs of the middle rows, on the leaf; and below the leaf,
# inside the border.
read -r lx ly < <(pixel_of 3.0 2.5)
read -r wx wy < <(pixel_of 3.5 9.8)
leaf=""; water=""
limit_at=$((SECONDS + 120))
while [ "$SECONDS" -lt "$limit_at" ]; do
  leaf=$(hue "$lx" "$ly"); water=$(hue "$wx" "$wy")
  [ "$leaf" = green ] && [ "$water" = teal ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ "$leaf" = green ] || fail "no leaf under the board: $leaf at ($lx, $ly)"
[ "$water" = teal ] || fail "no water below the leaf: $water at ($wx, $wy)"

close_and_end
grep -q "pond" "$home/err" && fail "a pond did not load: $(cat "$home/err")"
echo "ok: the leaf is green under the board and the water teal below it"
