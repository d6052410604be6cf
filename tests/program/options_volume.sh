#!/usr/bin/env bash
# The options, reached as a player would: a tap on the menu button in the
# lower right corner opens the options pane, the effects slider's knob is
# dragged past the left end of its track and the music's past the right end,
# the pane's own button closes it again, and the volumes are kept in the
# preferences: 0 and 1 exactly, clamped at the ends.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials

# With empty ponds the frame loop's clear colour shows below the board once
# the game is past its loading screen.
empty_ponds
# Frames counted: the wait for the pane at rest follows the game's frames.
FROGPOND_TIMING=1 start_game
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
wait_for_pond

# Where things stand, in cells: the corner button, the two knobs at their
# starting volume (0.8) and the closing button, as data/ui lays them out.
read -r bx by < <(pixel_of 6.9 9.4)
read -r ex ey < <(pixel_of 5.4 2.17)
read -r mx my < <(pixel_of 5.4 3.6)
read -r cx cy < <(pixel_of 3.47 4.96)

xdotool windowraise "$window"
tap_for_page "$bx" "$by" "the corner button opened no options"
drag_across "$ex" "$ey" $((ex - width / 2))
drag_across "$mx" "$my" $((mx + width / 2))
xdotool mousemove --window "$window" "$cx" "$cy" click 1

# Saved two seconds after the change.
end=$((SECONDS + 30))
while [ "$SECONDS" -lt "$end" ]; do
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
