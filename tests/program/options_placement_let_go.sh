#!/usr/bin/env bash
# The options never hold the player when their pane's placement is no
# number: the pane stays closed, a drag where its sliders would be writes no
# volume, Escape still reaches the in-game menu, and the damage is said in
# one line.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/options.bash"

# The pane's placement no number: it would be drawn nowhere.
sed -i 's/placement="[^"]*"/placement="nan,nan,nan,nan"/' "$home/data/ui/options.xml"
start_on_pond
tap "$bx" "$by"
page_comes middle 5 && fail "an options pane placed at no number was opened"
drag_across "$ex" "$ey" $((ex - width / 2))
shot placement-damaged
# Escape is heard: the in-game menu turns in.
xdotool key Escape
wait_for_page middle "Escape did not reach the in-game menu after the options stayed closed"
shot placement-damaged-menu
if grep -q 'soundvolume=' "$home/preferences.xml" 2>/dev/null; then
  grep -q 'soundvolume="0.800000"' "$home/preferences.xml" ||
    fail "a drag on the unopened options wrote $(grep -o 'soundvolume="[^"]*"' "$home/preferences.xml")"
fi
[ "$(said)" = 'frogpond: ui/options.xml: <pane> "placement" is "nan", not a number; the pane cannot be placed' ] ||
  fail "expected one line naming ui/options.xml, got: $(said)"
close_and_end
echo "ok"
