#!/usr/bin/env bash
# Another program's window laid over the game and taken away again: what the
# game's window shows before it can draw again is never black (the picture
# has no background for the server to paint), and the game's own picture
# comes back. The game holds still (SIGSTOP) while it is covered and
# uncovered, so the first look sees what the server left, not a new frame.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials

# With empty ponds and an empty score card the game draws nothing over the
# frame's clear colour, which is what these checks read.
empty_ponds
echo "<pane />" >"$home/data/ui/statcard.xml"

# Low on the screen, mostly below its edge: the other tests' windows stand at
# the top (there is no window manager to keep them apart) and this part of
# the screen is ours alone. Only a small square is covered and read.
FROGPOND_HOME="$home" "$exe" position=330,900 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
x=100
y=60

# The loop clears to the rules' "ui/clearcolour" (#10202a).
wait_for_clear() {
  limit_at=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    [ "$("$helper" pixel "$window" "$x" "$y" 2>/dev/null)" = 10202a ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.05
  done
  return 1
}
wait_for_clear || fail "the frame loop never drew a frame"

kill -STOP "$pid"
"$helper" cover "$window" ff00ff $((x - 30)) $((y - 30)) 60 60 || fail "cannot cover the window"
seen=$("$helper" pixel "$window" "$x" "$y") || fail "cannot read a pixel"
[ "$seen" != 000000 ] || fail "the uncovered window turned black"
kill -CONT "$pid"
wait_for_clear || fail "the picture did not come back after the window was uncovered (shows $seen)"

close_and_end
echo "ok: uncovered, the window showed $seen until the game drew again"
