#!/usr/bin/env bash
# Full screen from the keyboard: F11 turns the window into one as large as the
# screen, drawn all over, and F11 again gives the window back at its own size;
# the game then ends normally when its window is closed. The game's pointer
# stays where the mouse is, though the picture moves under the mouse and the
# mouse sends no motion.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"

# With empty ponds and an empty in-game pane the frame loop shows its clear
# colour, which tells that the game is past its loading screen.
empty_ponds
echo "<pane />" >"$home/data/ui/ingame.xml"

FROGPOND_HOME="$home" "$exe" position=0,0 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
windowed=$("$helper" size "$window") || fail "cannot read the window"
screen=$(xdpyinfo | awk '/dimensions:/ { print $2; exit }')
[ -n "$screen" ] || fail "cannot read the screen's size"
[ "$windowed" != "$screen" ] || fail "the window opened at the screen's size already"

# Waits (a minute at most) until the window titled $title is $1 wide and high
# with its far corner drawn (anything but black); leaves its id in $window.
wait_size() {
  local size="" corner="" w h
  limit_at=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    window=$("$helper" find "$title" 2000) || continue
    size=$("$helper" size "$window") || continue
    if [ "$size" = "$1" ]; then
      w=${size%x*}
      h=${size#*x}
      corner=$("$helper" pixel "$window" $((w - 3)) $((h - 3))) || continue
      [ "$corner" != 000000 ] && return 0
    fi
    sleep 0.2
  done
  fail "the window is not $1 and drawn (size $size, far corner $corner)"
}

# The frame loop runs before any key: the clear colour shows below the board
# (the in-game pane covers the band above it).
drawn=""
probe_y=$(( ${windowed#*x} * 13 / 15 ))
limit_at=$((SECONDS + 120))
while [ "$SECONDS" -lt "$limit_at" ]; do
  [ "$("$helper" pixel "$window" 200 "$probe_y")" = 10202a ] && drawn=1 && break
  sleep 0.2
done
[ -n "$drawn" ] || fail "the frame loop never drew a clear frame"

# The game's arrow has its tip at the mouse: the small box right of and below
# the tip ($1, $2) is drawn by it, over the clear colour of the empty pond.
wait_for_pointer() {
  local near=""
  limit_at=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    near=$("$helper" count "$window" $(($1 + 3)) $(($2 + 3)) $(($1 + 19)) $(($2 + 19)) 10202a 12) ||
      fail "cannot read the window"
    [ "$near" -lt 200 ] && return 0
    sleep 0.2
  done
  fail "$3: the game's pointer is not at the mouse ($1, $2): $near of 256 pixels right of and below it are clear"
}
xdotool mousemove --window "$window" 200 "$probe_y"
wait_for_pointer 200 "$probe_y" "in the window"
xdotool key F11
wait_size "$screen"
# SDL puts the mouse in the middle of the screen, over the frog; it is moved
# to a clear place of the full-screen picture, which is a clear place of the
# window too, where the window gives the pointer another place in the pond.
xdotool mousemove --window "$window" 400 "$probe_y"
wait_for_pointer 400 "$probe_y" "in full screen"
xdotool key F11
wait_size "$windowed"
wait_for_pointer 400 "$probe_y" "back in the window, the mouse not moved"

close_and_end
[ -s "$home/err" ] && fail "the program said something on stderr"
echo "ok: F11 made the window as large as the screen ($screen) and gave it back ($windowed)"
