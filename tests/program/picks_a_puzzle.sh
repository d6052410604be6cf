#!/usr/bin/env bash
# A puzzle picked from the front end's grid, as a player would: the game opens
# on its current puzzle, Escape turns to the in-game menu and its "Back to the
# pond" leads to the grid, a tap on the tenth pad opens that puzzle's pane and
# its play button enters the puzzle; the menu leads back to the grid again,
# and the fourth pad is played the same way. When the window closes the game keeps the puzzle
# being played as the current one: the fourth, no longer the first.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
without_tutorials
# No start pane: the game turns straight to the current puzzle.
sed -i 's/startpane="[^"]*"/startpane=""/' "$home/data/rules.xml"

echo '<preferences currentpuzzle="puzzle1000" />' >"$home/preferences.xml"
FROGPOND_HOME="$home" "$exe" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
# pixel_of (common.bash) turns board cells into window pixels.
# The in-game card's menu, the tenth pad (fourth column, second row of six
# at 1.45 cells from (0, -1.5), the grid centred across the view) and the
# play button of the puzzle's pane, as data/ui and data/pond/menu.xml place
# them.
read -r mx my < <(pixel_of 6.26 -2.05)
read -r px py < <(pixel_of 4.225 -0.05)
read -r gx gy < <(pixel_of 3.9 5.5)
# "Back to the pond" on the in-game menu (data/ui/ingame.xml, no move made).
read -r lx ly < <(pixel_of 3.5 4.1)
leave() {
  # Keys go where the pointer is (no window manager gives focus).
  xdotool mousemove --window "$window" "$lx" "$ly"
  sleep 0.3
  xdotool key Escape
  sleep 2
  xdotool mousemove --window "$window" "$lx" "$ly" click 1
}

# Playing once the in-game card shows its pale menu under the pointer's
# first target.
pale() {
  local c
  c=$("$helper" pixel "$window" "$1" "$2" 2>/dev/null) || return 1
  [ $((16#${c:0:2})) -gt 160 ] && [ $((16#${c:2:2})) -gt 160 ] && [ $((16#${c:4:2})) -gt 140 ]
}
shown=0
for _ in $(seq 600); do
  pale "$mx" "$my" && { shown=1; break; }
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its loop ran"
  sleep 0.1
done
[ "$shown" -eq 1 ] || fail "the in-game card never showed"
xdotool windowraise "$window"
sleep 1.5
leave
# The pads grow in one after another.
sleep 3
xdotool mousemove --window "$window" "$px" "$py" click 1
sleep 2
xdotool mousemove --window "$window" "$gx" "$gy" click 1
sleep 2
# The menu leads back again; then the fourth pad of the first row.
leave
sleep 3
read -r qx qy < <(pixel_of 4.225 -1.5)
xdotool mousemove --window "$window" "$qx" "$qy" click 1
sleep 2
xdotool mousemove --window "$window" "$gx" "$gy" click 1
sleep 2

"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
current=$(grep -o 'currentpuzzle="[^"]*"' "$home/preferences.xml")
[ "$current" = 'currentpuzzle="puzzle1003"' ] || fail "the picked puzzles were not played: $current"
echo "ok"
