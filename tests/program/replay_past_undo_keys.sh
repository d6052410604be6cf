#!/usr/bin/env bash
# The undo and redo keys pressed while a won puzzle replays: the win turned
# the puzzle's undo and redo off, and the replay plays on to the goal. They
# once took a replayed move back, which broke the replay off and left the
# won frog part-way through its solution, the win's menu out of reach. The
# keys are pressed once the first replayed move has landed (the frog waits
# longer between moves here, so that even a slow game is still replaying);
# the replay must end at the win's count of moves, and a tap on the board
# must bring up the win menu.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

sed -i 's|continuedelay="[^"]*"|continuedelay="2"|' "$home/data/rules.xml"
grep -q 'continuedelay="2"' "$home/data/rules.xml" || fail "cannot slow the replay down"

start_first_puzzle_playing
s=$(unit)
read -r rx ry < <(awk -v w="$width" -v h="$height" 'BEGIN { printf "%d %d\n", w - 184, h - 84 }')
button="$(box_at "$rx" "$ry" 18)"
changed button $button >/dev/null
play_solution puzzle1000
until_look button -gt 400 $button || fail "no replay button showed after the win"
wait_still $button
record=$(saved puzzle1000)
changed won $(moves_box) >/dev/null

# The replay starts from no moves; once its first move lands the keys come.
moves_kept
tap "$rx" "$ry"
moves_changed || fail "the replay button started no replay"
moves_kept
moves_changed || fail "the replay made no move"
for key in ctrl+z Left ctrl+y ctrl+z; do
  xdotool key "$key"
  sleep 0.1
done
shot keys_pressed
until_look won -lt $((s * s / 60)) $(moves_box) || { shot replay_broken; fail "the replay did not end at the win's count of moves"; }
shot replayed

read -r bx by < <(pixel_of 3.5 7.5)
tap_for_page "$bx" "$by" "a tap on the board after the replay opened no menu"
shot win_menu
saved_now
[ "$(saved puzzle1000)" = "$record" ] || fail "the stored result changed from $record to $(saved puzzle1000)"
[ "$(saved currentpuzzle)" = puzzle1001 ] || fail "the won puzzle no longer leads on: current puzzle $(saved currentpuzzle)"
echo "ok: the undo and redo keys left the replay to end on the win"
