#!/usr/bin/env bash
# A preferences file the player made read-only is theirs to keep as it is:
# the game used to rename a new file over it without a word (the directory
# allows it). Now it says in one line that changes cannot be kept, plays on
# from the file's settings and results (a move is made, which the game saves
# at once), and at the end the file is as it was, still read-only, with
# nothing beside it. Root writes any file, so as root the game is run as an
# ordinary user (as_ordinary_player).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
without_tutorials
straight_to_puzzle
kept='<preferences currentpuzzle="puzzle1000" puzzle1001="4,1.000000,21.500000,0,0" unlocked="1002" soundvolume="0.300000" />'
echo "$kept" >"$home/preferences.xml"
chmod 444 "$home/preferences.xml"
as_ordinary_player
start_game
read_first_move
drag_first_foot
close_and_end

expected="frogpond: $home/preferences.xml: the file is read-only, so changes to the settings and results cannot be kept"
[ "$(cat "$home/err")" = "$expected" ] || fail "expected one line: $expected"
[ "$(cat "$home/preferences.xml")" = "$kept" ] || fail "the file was changed: $(cat "$home/preferences.xml")"
[ "$(stat -c %a "$home/preferences.xml")" = 444 ] || fail "the file is no longer read-only"
leftover=$(ls "$home" | grep '^preferences' | grep -vx preferences.xml)
[ -z "$leftover" ] || fail "files were left beside it: $leftover"
echo "ok: the read-only file was left as it was and said once"
