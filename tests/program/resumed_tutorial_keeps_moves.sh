#!/usr/bin/env bash
# A new player made two moves past the first puzzle's tutorial hop, quit and
# came back: the tutorial runs again and shows its hop, which is no move from
# where the player stands. The frog stays on the player's stance, so the next
# drag moves the dragged foot alone and counts, and the saved game is the
# player's moves with that one after them.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"

mapfile -t first < <(solution puzzle1000)
[ "${#first[@]}" -ge 2 ] || fail "cannot read the first puzzle's solution"
# The hop, then two moves of the player's own that lead away from it.
played="${first[0]},${first[1]},46441523,46441423"
straight_to_puzzle
echo "<preferences currentpuzzle=\"puzzle1000\" currenthistory=\"$played\" />" >"$home/preferences.xml"

start_playing position=0,0
tutorial_page "the greeting" 01_greeting
# The finger takes under five seconds of the game's clock for its hop, and
# a frame never moves that clock by less than 25 ms: 300 frames see it made
# and the last page up.
wait_frames 300 "the game stopped drawing while the finger showed its hop"
page_comes lower 30 || { shot 02_no_last_page; fail "no page came after the finger's hop"; }
read_page "the last page" 02_last_page
shot 03_players_stance

# The frog's hands: on the knobs of the player's stance, (4, 1) and (3, 2),
# and off those where the hop put them, (3, 1) and (5, 1). A hand covers the
# middle of its knob with the frog's green; a knob without one is pale.
frog_green() {
  local x y b
  read -r x y < <(pixel_of "$1" "$2")
  b=$(box_at "$x" "$y" $(($(unit) / 6)))
  "$helper" count "$window" $b 3f8a2f 45 || fail "cannot read the knob at ($1, $2)"
}
half=$(($(area $(box_at 100 100 $(($(unit) / 6)))) / 2))
# On a loaded machine the frog may still be settling back from the hop when
# the page comes: its hands are given a while to reach the stance. A hand
# at rest covers its knob by little more than half and breathes with the
# frog, so it counts once it is seen there.
for cell in "4 1" "3 2"; do
  seen=0
  limit_at=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    seen=$(frog_green $cell)
    [ "$seen" -gt "$half" ] && break
    sleep 0.2
  done
  [ "$seen" -gt "$half" ] || { shot 03_no_hand; fail "no hand on ($cell), where the player's stance has one"; }
done
for cell in "3 1" "5 1"; do
  [ "$(frog_green $cell)" -lt $((half / 2)) ] || fail "a hand on ($cell), where the tutorial's hop put it"
done

# Foot 2 stands on (4, 4) in the player's stance; on the hop's it does too,
# with the hands elsewhere.
step 46441423 46541423 || { shot 04_no_move; fail "the drag from the player's stance made no move"; }
shot 04_moved
saved_now
[ "$(saved currenthistory)" = "$played,46541423" ] ||
  fail "the saved game is \"$(saved currenthistory)\", expected \"$played,46541423\""

close_and_end
echo "ok: the resumed puzzle kept its moves through the tutorial and took one more"
