#!/usr/bin/env bash
# The options never hold the player when the sliders' look is damaged: with
# its numbers out of range the pane still opens with working sliders, Escape
# closes it, and the damage is said in one line.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/options.bash"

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
