#!/usr/bin/env bash
# The front end's pads grow in one after another: leaving the first puzzle
# for the grid, the first pad has grown into its full look while a pad of the
# fourth row is still a bud, which grows a moment later. Read on the upper
# half of each pad, which a bud leaves empty. A screenshot taken while they
# grow is kept in $FROG_SHOTS when that names a folder.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
without_tutorials
sed -i 's/startpane="[^"]*"/startpane=""/' "$home/data/rules.xml"
echo '<preferences currentpuzzle="puzzle1000" />' >"$home/preferences.xml"
FROGPOND_HOME="$home" "$exe" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
wait_for_loop_below_board
sleep 2

# Pads sit row by row, six a row 1.45 cells apart from (0, -1.5), the grid
# centred across the view (data/pond/menu.xml); a pad's radius is 0.64.
read -r ax ay < <(pixel_of -0.125 -1.9)
read -r bx by < <(pixel_of 7.125 2.45)
# "Back to the pond" on the in-game menu (data/ui/ingame.xml, no move made).
read -r lx ly < <(pixel_of 3.5 4.1)
xdotool mousemove --window "$window" "$lx" "$ly"
sleep 0.3
xdotool key Escape
sleep 2
xdotool mousemove --window "$window" "$lx" "$ly" click 1

# Samples of both pads for five seconds, as "milliseconds first second".
start=$(date +%s%3N)
: >"$home/samples"
shot=0
while [ $(($(date +%s%3N) - start)) -lt 5000 ]; do
  a=$("$helper" pixel "$window" "$ax" "$ay") || fail "cannot read a pixel"
  b=$("$helper" pixel "$window" "$bx" "$by") || fail "cannot read a pixel"
  now=$(($(date +%s%3N) - start))
  echo "$now $a $b" >>"$home/samples"
  if [ "$shot" -eq 0 ] && [ "$now" -gt 1500 ] && [ -n "${FROG_SHOTS:-}" ] && [ -d "$FROG_SHOTS" ]; then
    "$helper" shot "$window" "$FROG_SHOTS/pads_growing.ppm" || true
    shot=1
  fi
  sleep 0.03
done
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"

# When each pad took its final look for good: the first sample from which
# every later one lies near the last.
settled() {
  awk -v col="$1" '
    { t[NR] = $1; c[NR] = $col }
    END {
      at = t[NR]
      for (i = NR; i >= 1; i--) {
        if (dist(c[i], c[NR]) > 1200) break
        at = t[i]
      }
      print at
    }
    function hex(s) { return index("0123456789abcdef", substr(s, 1, 1)) * 16 - 16 + index("0123456789abcdef", substr(s, 2, 1)) - 1 }
    function dist(p, q,  s, i) { s = 0; for (i = 1; i <= 5; i += 2) s += (hex(substr(p, i, 2)) - hex(substr(q, i, 2)))^2; return s }
  ' "$home/samples"
}
first=$(settled 2)
late=$(settled 3)
[ "$(head -1 "$home/samples" | awk '{print $3}')" != "$(tail -1 "$home/samples" | awk '{print $3}')" ] ||
  fail "the fourth row's pad never changed: $(tail -1 "$home/samples")"
[ "$late" -gt $((first + 300)) ] ||
  fail "the pads did not grow one after another: the first settled at $first ms, the fourth row's at $late ms"
echo "ok: the first pad settled at $first ms, the fourth row's at $late ms"
