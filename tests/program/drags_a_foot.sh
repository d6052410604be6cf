#!/usr/bin/env bash
# A player's first move: the game opens on the first puzzle, a real pointer
# (XTEST, through xdotool) presses on the foot that the puzzle's solution
# moves first, drags it to that step's cell and lets go; closed, the game has
# saved the move in "currenthistory".
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

puzzle="$home/data/puzzle/puzzle1000.xml"
[ -s "$puzzle" ] || fail "no first puzzle in the built data"
home_pose=$(sed -n 's|.*<home pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle")
first_step=$(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle" | sed -n 2p)
[ -n "$home_pose" ] && [ -n "$first_step" ] || fail "cannot read the first puzzle's start and first step"
# A stance prints y and x of foot 3 first and of foot 0 last.
foot=-1
for k in 0 1 2 3; do
  [ "${home_pose:$((6 - 2 * k)):2}" != "${first_step:$((6 - 2 * k)):2}" ] && foot=$k
done
[ "$foot" -ge 0 ] || fail "the first step moves no foot"
from_x=${home_pose:$((7 - 2 * foot)):1}
from_y=${home_pose:$((6 - 2 * foot)):1}
to_x=${first_step:$((7 - 2 * foot)):1}
to_y=${first_step:$((6 - 2 * foot)):1}

# With empty ponds the game draws nothing over the frame's clear colour,
# which the wait for the loop below reads.
for pond in "$home"/data/pond/*.xml; do echo "<pond><treatment /></pond>" >"$pond"; done

# Left of the other tests' windows and above the one low on the screen.
FROGPOND_HOME="$home" "$exe" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}

# The frame loop runs once the clear colour shows in the margin between the
# board and the border below it (the in-game pane covers the one above).
looped=0
for _ in $(seq 600); do
  [ "$("$helper" pixel "$window" $((width / 2)) $((height * 13 / 15)) 2>/dev/null)" = 10202a ] && { looped=1; break; }
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its loop ran"
  sleep 0.1
done
[ "$looped" -eq 1 ] || fail "the frame loop never drew a frame"

# Board cells to window pixels: the view shows the cells -1.5..8.5 across and
# -4..11 down (the rules' "ui/criticalview"), widened or heightened to the
# window's shape about its centre.
pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}
read -r x0 y0 < <(pixel_of "$from_x" "$from_y")
read -r x1 y1 < <(pixel_of "$to_x" "$to_y")

xdotool windowraise "$window"
xdotool mousemove --window "$window" "$x0" "$y0"
sleep 0.2
xdotool mousedown 1
sleep 0.1
for i in $(seq 1 20); do
  xdotool mousemove --window "$window" $((x0 + (x1 - x0) * i / 20)) $((y0 + (y1 - y0) * i / 20))
  sleep 0.03
done
sleep 0.2
xdotool mouseup 1
# The foot travels to its knob and the move is committed.
sleep 1.5

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
[ "$status" -eq 0 ] || fail "expected status 0, got $status"
saved=$(sed -n 's|.*currenthistory="\([^"]*\)".*|\1|p' "$home/preferences.xml")
[ "$saved" = "$home_pose,$first_step" ] ||
  fail "foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y): saved history is \"$saved\", expected \"$home_pose,$first_step\""
echo "ok: foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y); saved $saved"
