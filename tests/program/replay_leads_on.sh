#!/usr/bin/env bash
# A replay ends on a won puzzle that still leads on: the first puzzle is won
# with the real pointer, the replay started from its button and watched from
# no moves (the card once kept the win's count while the frog stood back at
# its start) to its end, and then a tap on the board brings up the win menu
# as it does after any win. The stored result is the first win's, untouched
# by the replay's landing on the goal. Undo and redo keys pressed once the
# first replayed move has landed change nothing: the win turned them off.
# They once took a replayed move back, which broke the replay off and left
# the won frog part-way through its solution. The frog waits longer between
# replayed moves here, so that even a slow game is still replaying then.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

sed -i 's|continuedelay="[^"]*"|continuedelay="2"|' "$home/data/rules.xml"
grep -q 'continuedelay="2"' "$home/data/rules.xml" || fail "cannot slow the replay down"
start_first_puzzle_playing
s=$(unit)
# The figure before any move: the look the replay starts from.
moves_settled
cp "$home/box-moves" "$home/box-nought"

read -r rx ry < <(awk -v w="$width" -v h="$height" 'BEGIN { printf "%d %d\n", w - 184, h - 84 }')
button="$(box_at "$rx" "$ry" 18)"
changed button $button >/dev/null
play_solution puzzle1000
until_look button -gt 400 $button || fail "no replay button showed after the win"
wait_still $button
record=$(saved puzzle1000)
[ -n "$record" ] || fail "the win was not stored"

# The replay starts the count again from none and ends back on the win's.
moves_kept
tap "$rx" "$ry"
until_look nought -lt $((s * s / 60)) $(moves_box) ||
  fail "the replay button started no replay, or its card never showed no moves at the frog's start"
changed nought $(moves_box) >/dev/null
until_look nought -gt $((s * s / 60)) $(moves_box) || fail "the replay made no move"
for key in ctrl+z Left ctrl+y ctrl+z; do
  xdotool key "$key"
  sleep 0.1
done
until_look moves -lt $((s * s / 60)) $(moves_box) || fail "the replay did not end at the win's count of moves"
shot replayed

# Below the frog, away from its feet: a tap there opens the win menu once
# the petals are back; before the fix the board took no tap at all.
read -r bx by < <(pixel_of 3.5 7.5)
tap_for_page "$bx" "$by" "a tap on the board after the replay opened no menu"
shot menu_after_replay
saved_now
[ "$(saved puzzle1000)" = "$record" ] || fail "the replay changed the stored result from $record to $(saved puzzle1000)"
[ "$(saved currentpuzzle)" = puzzle1001 ] || fail "the won puzzle no longer leads on: current puzzle $(saved currentpuzzle)"
echo "ok: after the replay a tap on the won board opened the win menu"
