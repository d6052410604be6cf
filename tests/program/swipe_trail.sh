#!/usr/bin/env bash
# A swipe made with the real pointer: with one move made on the first puzzle,
# the mouse is pressed, dragged leftwards across the window above the board
# and released; the move is undone, and the game draws a glowing trail along
# the stroke, floats a tip that names the undo and plays the swipe's sound.
# The sound goes through SDL's disk driver into a file, silent until the
# swipe (the music is turned down in the preferences), so the test hears it.
# The pointer must reach our window and no other, so the test runs on an X
# server of its own.
set -u
if [ -z "${FROG_OWN_DISPLAY:-}" ]; then
  exec env FROG_OWN_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x1024x24 -nolisten tcp -noreset" bash "$0" "$@"
fi
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials

# With empty ponds the game draws nothing over the frame's clear colour,
# which these checks read.
empty_ponds
# No start pane: while its page turns the screen shows the clear colour too,
# and the scene under it stands still.
straight_to_puzzle
# The frog ribbits as soon as it is shown: a frog without a ribbit keeps
# the game silent until the swipe.
sed -i 's| sound="ribbit"||' "$home"/data/species/*.xml
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

puzzle="$home/data/puzzle/puzzle1000.xml"
home_pose=$(sed -n 's|.*<home pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle")
first_step=$(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle" | sed -n 2p)
[ -n "$home_pose" ] && [ -n "$first_step" ] || fail "cannot read the first puzzle's start and first step"
history="$home_pose,$first_step"
echo "<preferences currenthistory=\"$history\" currentpuzzle=\"puzzle1000\" disableaudio=\"false\" musicvolume=\"0\" soundvolume=\"0.8\" />" >"$home/preferences.xml"
audio="$home/audio.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" SDL_DISKAUDIODELAY=20 FROGPOND_HOME="$home" \
  "$exe" position=0,0 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"

size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
# The loop clears to the rules' "ui/clearcolour" (#10202a) between the board
# and the border below it (the in-game pane covers the band above the board).
y=$((height * 13 / 15))
limit_at=$((SECONDS + 120))
while [ "$SECONDS" -lt "$limit_at" ]; do
  [ "$("$helper" pixel "$window" $((width / 2)) "$y" 2>/dev/null)" = 10202a ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.05
done
[ "$("$helper" pixel "$window" $((width / 2)) "$y")" = 10202a ] || fail "the frame loop never drew a frame"
nonzero() { [ -f "$audio" ] && tr -d '\000' <"$audio" | wc -c || echo 0; }
[ "$(nonzero)" -eq 0 ] || fail "the game made a sound before the swipe"

# Bright: any channel well above the clear colour's.
bright() { local c; c=$("$helper" pixel "$window" "$1" "$y") || return 1; [ $((16#${c:2:2})) -gt 128 ]; }
xs=$(seq $((width / 5)) $((width / 20)) $((width * 4 / 5)))
for x in $xs; do bright "$x" && fail "($x, $y) is bright before the swipe"; done

# Leftwards: the swipe that undoes.
xdotool mousemove --window "$window" $((width * 17 / 20)) "$y" mousedown 1
for x in $(seq $((width * 4 / 5)) $((-width / 20)) $((width / 6))); do
  xdotool mousemove --window "$window" "$x" "$y"; sleep 0.01
done
xdotool mouseup 1

# The trail runs along the stroke within half a second and fades after.
lit=""
for _ in $(seq 40); do
  for x in $xs; do bright "$x" && lit="$lit $x"; done
  [ -n "$lit" ] && break
  sleep 0.02
done
[ -n "$lit" ] || fail "no trail along the stroke"
"$helper" shot "$window" "$home/trail.ppm" || fail "cannot take a picture of the trail"

# The floating tip that names the undo, a third of the way across, level with
# the end of the stroke, in the tips' pale ink; it holds for a moment after
# the trail has faded.
s=$(unit)
tip_box="$((width / 3)) $((y - s)) $((width * 2 / 3 + s)) $((y + s / 2))"
tip=0
for _ in $(seq 60); do
  tip=$("$helper" count "$window" $tip_box fffbe8 24) || fail "cannot read the tip's box"
  [ "$tip" -gt $((s * s / 20)) ] && break
  sleep 0.05
done
"$helper" shot "$window" "$home/tip.ppm" || fail "cannot take a picture of the tip"
[ "$tip" -gt $((s * s / 20)) ] || fail "no tip named the undo ($tip pale pixels in $tip_box)"

for _ in $(seq 100); do [ "$(nonzero)" -gt 0 ] && break; sleep 0.05; done
[ "$(nonzero)" -gt 0 ] || fail "the swipe made no sound"

close_and_end
grep -q "currenthistory=\"$home_pose\"" "$home/preferences.xml" || fail "the swipe did not undo the move: $(cat "$home/preferences.xml")"
echo "ok: the trail lit x =$lit at y = $y, the tip showed ($tip pale pixels) and the swipe was heard"
