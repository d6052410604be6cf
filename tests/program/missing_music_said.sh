#!/usr/bin/env bash
# A music track that is missing leaves the game silent; that used to pass
# without a word. With the puzzle's track gone the game plays on, says so in
# one line naming the file, and ends normally.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
straight_to_puzzle puzzle1000
empty_ponds
# The empty ponds name no music: the puzzle's asks for its own.
echo '<pond><audio music="music-pond" /><treatment /></pond>' >"$home/data/pond/chapter1.xml"
rm "$home/data/sounds/music-pond.wav"

start_game
wait_for_loop_below_board
said_music() { grep -q "music-pond" "$home/err"; }
wait_for 60 "the line about the missing track" said_music
close_and_end
[ "$(cat "$home/err")" = "frogpond: no music: sounds/music-pond.wav: missing" ] || fail "expected one line naming the missing track"
echo "ok: $(cat "$home/err")"
