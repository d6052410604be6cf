#!/usr/bin/env bash
# Two moves of the first puzzle made with the real pointer, then the game is
# killed (SIGKILL: no shutdown, no save on the way out) the moment the second
# shows on the score card. Started again, the game is back on the puzzle with
# both moves: in the file, and on the card, which shows neither no move nor
# one.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
. "$(dirname "${BASH_SOURCE[0]}")/survive.bash"

mapfile -t stances < <(solution puzzle1000)
[ "${#stances[@]}" -ge 4 ] || fail "cannot read the first puzzle's solution"
played="${stances[0]},${stances[1]},${stances[2]}"

start_first_puzzle_playing
settled_look none
step "${stances[0]}" "${stances[1]}" || fail "the first move made no move"
settled_look one
step "${stances[1]}" "${stances[2]}" || fail "the second move made no move"
shot 01_two_moves
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
left_in_the_file "$played" "the killed game"
shown_after_a_restart "$played"

# A save that cannot be written (here a folder where its temporary file
# goes) is said once, in one line with the reason, however many saves the
# undo, the checks after it and the end of the game try; the file stays.
mkdir -p "$home/preferences.xml.tmp/inside"
start_playing position=0,0
wait_for_score_card
xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
moves_kept
xdotool key ctrl+z
moves_changed || fail "Ctrl+Z undid no move"
# The checks retry once a second: three seconds of frames see them do so.
wait_frames 120 "the game stopped drawing after the undo"
close_and_end
said=$(grep -v '^frogpond-timing: ' "$home/err")
[ "$said" = "frogpond: cannot save $home/preferences.xml: Is a directory" ] ||
  fail "the blocked save was not said in one line: $said"
[ "$(saved currenthistory)" = "$played" ] || fail "the blocked save touched the file: \"$(saved currenthistory)\""
echo "ok: two moves kept over a kill; a blocked save said once"
