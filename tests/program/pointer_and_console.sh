#!/usr/bin/env bash
# The game's own pointer and the console, driven as a player would: the
# pointer sprite follows the mouse without a button held, the key left of 1
# opens the console, typed text shows in its top left corner, and the same
# key closes it. Pointer and keys are the whole display's: like every
# whole-program test it runs on an X server of its own (common.bash).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials

# With empty ponds the game draws nothing over the frame's clear colour,
# which these checks read.
empty_ponds
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

FROGPOND_HOME="$home" "$exe" position=0,0 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"

# Counts in a box of a screenshot (x0 y0 x1 y1, window pixels): green
# (pointer), dark (console text: a dark pixel with a pale one two to its left
# or right, a stroke on the halo), pale (the halo) and clear-colour pixels,
# printed as four numbers.
box() {
  "$helper" shot "$window" "$home/shot.ppm" || fail "cannot take a screenshot"
  local width header
  width=$(head -n 2 "$home/shot.ppm" | tail -n 1 | cut -d' ' -f1)
  header=$(head -n 3 "$home/shot.ppm" | wc -c)
  # Only the rows of the box are read.
  tail -c +$((header + $2 * width * 3 + 1)) "$home/shot.ppm" | head -c $((($4 - $2) * width * 3)) |
    od -An -v -tu1 -w3 |
    awk -v w="$width" -v x0="$1" -v x1="$3" '
      { x = (NR - 1) % w
        r = $1; g = $2; b = $3; v[x] = r + g + b
        if (x >= x0 && x < x1) {
          if (g > r + 40 && g > b + 40) green++
          if (r > 120 && g > 120 && b > 120) pale++
          if (r == 16 && g == 32 && b == 42) clear++
        }
        if (x == w - 1)
          for (i = x0 + 2; i < x1 - 2; ++i)
            if (v[i] < 210 && (v[i - 2] > 360 || v[i + 2] > 360)) dark++ }
      END { printf "%d %d %d %d\n", green, dark, pale, clear }'
}

# Waits ($7 seconds, by default a minute, at most) until the box's counts
# satisfy an awk condition on g (green), k (dark), p (pale) and c (clear);
# fails with the message otherwise.
wait_box() {
  local condition="$5" message="$6" counts=""
  limit_at=$((SECONDS + ${7:-60}))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    counts=$(box "$1" "$2" "$3" "$4")
    echo "$counts" | awk "{ g = \$1; k = \$2; p = \$3; c = \$4; exit !($condition) }" && return 0
    sleep 0.2
  done
  fail "$message (green, dark, pale, clear: $counts)"
}

# Between the board and the border below it the loop clears to the rules'
# "ui/clearcolour" (the in-game pane covers the band above the board); the
# pointer is tried there, where nothing else is green.
wait_box 100 770 300 820 "c == 10000" "the frame loop never drew a clear frame" 120

# The pointer: drawn where the mouse is, with no button held, and moving on.
xdotool mousemove 150 775
wait_box 145 770 200 830 "g > 100" "no pointer sprite at the mouse"
xdotool mousemove 400 780
wait_box 395 775 450 835 "g > 100" "the pointer did not follow the mouse"
wait_box 145 770 200 830 "g == 0" "the pointer stayed behind"

# The console: its line shows in the top left corner, over the border, once
# it is opened and typed into, and goes when it is closed. The corner is
# read once it holds still: on a fast machine the pointer's checks are done
# while the in-game pane still grows in beside it.
before=""
limit_at=$((SECONDS + 30))
while [ "$SECONDS" -lt "$limit_at" ]; do
  first=$(box 0 0 200 60)
  sleep 0.3
  before=$(box 0 0 200 60)
  [ "$first" = "$before" ] && break
done
pale_before=$(echo "$before" | cut -d' ' -f3)
dark_before=$(echo "$before" | cut -d' ' -f2)
xdotool key grave
xdotool type --delay 50 "ribbit"
wait_box 0 0 200 60 "k > $dark_before + 40 && p > $pale_before + 40" "the typed text does not show"
xdotool key grave
wait_box 0 0 200 60 "k == $dark_before && p == $pale_before" "the console did not close"

close_and_end
[ -s "$home/err" ] && fail "the program said something on stderr"
echo "ok: the pointer followed the mouse and the console echoed what was typed"
