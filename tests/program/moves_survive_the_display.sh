#!/usr/bin/env bash
# Two moves of the first puzzle made with the real pointer, and M pressed to
# mute, then the X server goes away under the game (as at a logout) the
# moment the game has read the key. The game ends by itself, soon, with one
# line saying why and a status that is not 0. The file holds the mute, which
# only the game's last save can have put there: the preferences' writer
# waits two seconds before it saves a setting, while each move is on disk
# at once. On a new X server the game is back on the puzzle with both
# moves: in the file, and on the card.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
. "$(dirname "${BASH_SOURCE[0]}")/survive.bash"
[ -n "$xserver" ] || fail "no X server of this test's own to take away"

# An X server of this test's own again, as common.bash starts the first.
new_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/displayfd" 2>"$home/xvfb.log" &
  xserver=$!
  read -r -t 30 number <"$home/displayfd" || fail "no second X server: $(tail -1 "$home/xvfb.log")"
  export DISPLAY=":$number"
}

mapfile -t stances < <(solution puzzle1000)
[ "${#stances[@]}" -ge 4 ] || fail "cannot read the first puzzle's solution"
played="${stances[0]},${stances[1]},${stances[2]}"

start_first_puzzle_playing
lost=$DISPLAY
settled_look none
step "${stances[0]}" "${stances[1]}" || fail "the first move made no move"
settled_look one
step "${stances[1]}" "${stances[2]}" || fail "the second move made no move"
shot 01_two_moves
[ "$(saved musicvolume)" != 0.000000 ] || fail "the music is muted before M"
# The pointer is over the window after the move: the key goes there.
xdotool key m
wait_frames 2 "the game drew nothing after M"
kill "$xserver"
wait "$xserver" 2>/dev/null
xserver=""
wait_until_ended "the game did not end when its X server went away"
[ "$status" -ne 0 ] || fail "the game ended with status 0 when its X server went away"
said=$(grep -v '^frogpond-timing: ' "$home/err")
[ "$said" = "frogpond: lost the connection to the X display $lost; the game ends" ] ||
  fail "the game ended with status $status and did not say in one line that the display went away: $said"
left_in_the_file "$played" "the game"
[ "$(saved musicvolume)" = 0.000000 ] && [ "$(saved soundvolume)" = 0.000000 ] ||
  fail "the mute was lost: music \"$(saved musicvolume)\", effects \"$(saved soundvolume)\""
new_display
shown_after_a_restart "$played"
echo "ok: two moves and the mute kept when the X server went away"
