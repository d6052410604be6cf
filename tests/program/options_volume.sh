#!/usr/bin/env bash
# The options, reached as a player would: a tap on the menu button in the
# lower right corner opens the options pane, the effects slider's knob is
# dragged past the left end of its track and the music's past the right end,
# the pane's own button closes it again, and the volumes are kept in the
# preferences: 0 and 1 exactly, clamped at the ends.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

# With empty ponds the frame loop's clear colour shows below the board once
# the game is past its loading screen.
for pond in "$home"/data/pond/*.xml; do echo "<pond><treatment /></pond>" >"$pond"; done
FROGPOND_HOME="$home" "$exe" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
# View units (board cells) to window pixels, as the view letterboxes the
# rules' "ui/criticalview" (-1.5..8.5 across, -4..11 down).
pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}
# The game is up once the pond's water (or, where the pond ends, the clear
# colour) shows below the board.
read -r wx wy < <(pixel_of 3.5 9.8)
up=0
for _ in $(seq 600); do
  c=$("$helper" pixel "$window" "$wx" "$wy" 2>/dev/null) || c=000000
  r=$((16#${c:0:2})); g=$((16#${c:2:2})); b=$((16#${c:4:2}))
  { [ "$c" = 10202a ] || { [ "$g" -gt $((r + 30)) ] && [ "$b" -gt $((r + 30)) ]; }; } && { up=1; break; }
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its loop ran"
  sleep 0.1
done
[ "$up" -eq 1 ] || fail "the pond never showed"

# Where things stand, in cells: the corner button, the two knobs at their
# starting volume (0.8) and the closing button, as data/ui lays them out.
read -r bx by < <(pixel_of 6.9 9.4)
read -r ex ey < <(pixel_of 5.4 2.17)
read -r mx my < <(pixel_of 5.4 3.6)
read -r cx cy < <(pixel_of 3.47 4.96)

drag() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  for i in $(seq 1 12); do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * i / 12)) "$2"
    sleep 0.04
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

xdotool windowraise "$window"
sleep 1
xdotool mousemove --window "$window" "$bx" "$by" click 1
sleep 1.5
drag "$ex" "$ey" $((ex - width / 2))
drag "$mx" "$my" $((mx + width / 2))
xdotool mousemove --window "$window" "$cx" "$cy" click 1

# Saved two seconds after the change.
for _ in $(seq 100); do
  grep -q 'soundvolume="0.000000"' "$home/preferences.xml" 2>/dev/null &&
    grep -q 'musicvolume="1.000000"' "$home/preferences.xml" && break
  sleep 0.1
done
grep -q 'soundvolume="0.000000"' "$home/preferences.xml" 2>/dev/null ||
  fail "the effects volume was not kept at 0: $(grep -o 'soundvolume="[^"]*"' "$home/preferences.xml")"
grep -q 'musicvolume="1.000000"' "$home/preferences.xml" ||
  fail "the music volume was not kept at 1: $(grep -o 'musicvolume="[^"]*"' "$home/preferences.xml")"

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
echo "ok"
