#!/usr/bin/env bash
# A win is kept even when the game dies right after it: the first puzzle is
# resumed one move from its goal, the real pointer makes the winning move, and
# the game is killed (SIGKILL, no shutdown of any kind) as soon as the move
# shows on the screen: sooner than the game's delayed save would come. Started again, the game
# holds the result and has moved on to the next puzzle.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

puzzle="$home/data/puzzle/puzzle1000.xml"
[ -s "$puzzle" ] || fail "no first puzzle in the built data"
mapfile -t steps < <(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle")
[ "${#steps[@]}" -ge 2 ] || fail "the first puzzle has no solution to play"
last=$((${#steps[@]} - 1))
history=$(IFS=,; echo "${steps[*]:0:$last}")
read_move "${steps[$((last - 1))]}" "${steps[$last]}"

# With empty ponds the game draws nothing over the frame's clear colour,
# which the wait for the loop reads.
empty_ponds
echo "<preferences currentpuzzle=\"puzzle1000\" currenthistory=\"$history\" soundvolume=\"0\" musicvolume=\"0\" />" \
  >"$home/preferences.xml"
touch -d "2000-01-01" "$home/preferences.xml"
written=$(stat -c %Y "$home/preferences.xml")
result() { sed -n 's|.* puzzle1000="\([^"]*\)".*|\1|p' "$home/preferences.xml" 2>/dev/null; }

# Frames counted: the wait for a still score card follows the game's frames.
FROGPOND_TIMING=1 start_game
wait_for_loop_below_board
# Start-up settles a few settings of its own and saves them a moment later;
# the win must find the preferences saved, so that nothing but the win itself
# can bring the next save forward.
start_saved() { [ "$(stat -c %Y "$home/preferences.xml")" != "$written" ]; }
wait_for 60 "the start-up's save of the preferences" start_saved
[ -z "$(result)" ] || fail "a result was stored before the win"

# The score card's move count, as a hash of its rows of the window: it
# changes in the frame after the move is committed.
read -r _ card_top < <(pixel_of 0 -3.3)
read -r _ card_bottom < <(pixel_of 0 -2.5)
card() {
  "$helper" shot "$window" "$home/shot.ppm" || fail "cannot read the window"
  tail -c +$((${#width} + ${#height} + 10 + card_top * width * 3)) "$home/shot.ppm" |
    head -c $(((card_bottom - card_top) * width * 3)) | md5sum
}
# The card looks the same after five more frames and a third of a second:
# the glow of a figure that has just changed has faded.
frames() { grep -c '^frogpond-timing: frame ' "$home/err"; }
card_still() {
  local look from
  look=$(card)
  from=$(frames)
  sleep 0.3
  while [ "$(frames)" -lt $((from + 5)) ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended with the foot held"
    sleep 0.1
  done
  [ "$(card)" = "$look" ]
}

# The foot is taken halfway, still too far from the goal's knob to settle
# there, then the pointer jumps onto the goal, where the foot settles and the
# game wins.
read -r x0 y0 < <(pixel_of "$from_x" "$from_y")
read -r x1 y1 < <(pixel_of "$to_x" "$to_y")
xdotool windowraise "$window"
xdotool mousemove --window "$window" "$x0" "$y0"
sleep 0.2
xdotool mousedown 1
sleep 0.1
for i in $(seq 1 10); do
  xdotool mousemove --window "$window" $((x0 + (x1 - x0) * i / 20)) $((y0 + (y1 - y0) * i / 20))
  sleep 0.03
done
# The look the winning move must change; on a busy machine the card may
# still be glowing from the start when the foot is taken.
wait_for 60 "the score card to hold still with the foot held" card_still
before=$(card)
[ -z "$(result)" ] || fail "a result was stored before the foot reached the goal"
xdotool mousemove --window "$window" "$x1" "$y1"
xdotool mouseup 1
# Killed the moment the winning move shows: a result saved with the win is on
# disk by then, one left to the delayed save (2 s later) is not.
card_changed() { [ "$(card)" != "$before" ]; }
wait_for 60 "the winning move on the score card" card_changed
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
kept=$(result)
[ -n "$kept" ] || fail "foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y) to win: no result on disk when the game was killed"

start_game
wait_for_loop_below_board
"$helper" close "$window" || fail "cannot close the window"
wait_until_ended "the program did not end after its window was closed"
[ "$status" -eq 0 ] || fail "expected status 0 after the restart, got $status"
[ "$(result)" = "$kept" ] || fail "the result \"$kept\" was not kept over the restart: \"$(result)\""
grep -q 'currentpuzzle="puzzle1001"' "$home/preferences.xml" ||
  fail "the restarted game did not move on to the next puzzle: $(grep -o 'currentpuzzle="[^"]*"' "$home/preferences.xml")"
echo "ok: won with foot $foot from ($from_x, $from_y) to ($to_x, $to_y); kept $kept"
