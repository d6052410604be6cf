#!/usr/bin/env bash
# The whole program under X: it opens its window, shows the loading screen
# (checked on a screenshot taken while the program holds still after its first
# loading frame), runs its frame loop (the window turns to the clear colour),
# and, closed the way a window manager closes a window, ends with status 0
# having written its preferences.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials

# With empty ponds the game draws nothing over the frame's clear colour,
# which is what these checks read.
empty_ponds

# Placed on the right half of the screen, clear of the windows other tests
# open at the origin (there is no window manager to keep them apart).
FROGPOND_HOME="$home" FROGPOND_PAUSE_LOADING=1 "$exe" position=660,0 >"$home/out" 2>"$home/err" &
pid=$!

window=$("$helper" find "$title" 60000) || fail "no window titled $title"

# The program stops itself once the first loading frame is on screen.
wait_until_stopped
[ "$(awk '{print $3}' "/proc/$pid/stat")" = T ] || fail "the program never showed its loading screen"

size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
# Portrait, as the critical view is.
[ "$height" -gt "$width" ] || fail "the window is not portrait: $size"

# The loading picture: a sunset over a pond, so a grid of samples holds many
# different colours, none of them the clear colour, and its top is darker
# than its middle (sky above the glow).
declare -A seen=()
clear_hits=0
for gy in 1 2 3 4 5 6 7; do
  for gx in 1 2 3 4 5; do
    c=$("$helper" pixel "$window" $((width * gx / 6)) $((height * gy / 8))) || fail "cannot read a pixel"
    seen[$c]=1
    [ "$c" = 10202a ] && clear_hits=$((clear_hits + 1))
  done
done
[ "${#seen[@]}" -ge 15 ] || fail "the loading screen is nearly uniform: ${!seen[*]}"
[ "$clear_hits" -eq 0 ] || fail "the loading screen shows the clear colour"
brightness() { local c=$1; echo $(( 0x${c:0:2} + 0x${c:2:2} + 0x${c:4:2} )); }
top_colour=$("$helper" pixel "$window" $((width / 2)) 4) || fail "cannot read a pixel"
glow_colour=$("$helper" pixel "$window" $((width * 2 / 3)) $((height * 2 / 5))) || fail "cannot read a pixel"
top=$(brightness "$top_colour")
glow=$(brightness "$glow_colour")
[ "$top" -lt "$glow" ] || fail "the picture's top ($top) is not darker than its glow ($glow)"

kill -CONT "$pid"

# The frame loop clears to the rules' "ui/clearcolour" (#10202a), seen in
# the margin between the board and the border below it (the in-game pane
# covers the one above the board).
wait_for_loop_below_board

close_and_end
[ -s "$home/preferences.xml" ] || fail "no preferences.xml written"
grep -q 'fullscreen="false"' "$home/preferences.xml" || fail "preferences.xml lacks the fullscreen setting"
echo "ok: ${size} window, loading screen and loop seen, status 0"
