#!/usr/bin/env bash
# The options never hold the player when the sliders' look is damaged: with
# its numbers out of range the pane still opens with working sliders, Escape
# closes it, and the damage is said in one line.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
empty_ponds

# Starts the game anew (fresh preferences) and waits for the puzzle; sets
# the places of the corner button and of the effects slider's knob.
start_on_pond() {
  rm -f "$home/preferences.xml"
  FROGPOND_TIMING=1 start_game
  . "$(dirname "${BASH_SOURCE[0]}")/play.bash"
  wait_for_pond
  wait_for_no_page middle "the start pane did not turn away"
  read -r bx by < <(pixel_of 6.9 9.4)
  read -r ex ey < <(pixel_of 5.4 2.17)
  xdotool windowraise "$window"
}
# The stderr lines other than the timing ones.
said() { grep -v '^frogpond-timing: ' "$home/err"; }

# The sliders' track a size no screen holds: the usual size is used.
sed -i 's/size="[^"]*"/size="1e308,0x10"/' "$home/data/sliders.xml"
start_on_pond
tap_for_page "$bx" "$by" "the corner button opened no options with the sliders' look damaged"
shot sliders-damaged-open
xdotool key Escape
wait_for_no_page middle "Escape did not close the options with the sliders' look damaged"
shot sliders-damaged-closed
[ "$(said)" = 'frogpond: sliders.xml: <volume> "size" is "1e308", outside 0 to 20; using 4' ] ||
  fail "expected one line naming sliders.xml's size, got: $(said)"
close_and_end
echo "ok"
