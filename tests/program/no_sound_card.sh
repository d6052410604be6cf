#!/usr/bin/env bash
# A machine without a sound card (ALSA as the sound system, with nothing it
# can open): the game plays without sound and says so in its own one line,
# not in the lines of ALSA's configuration errors, and quits cleanly.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
straight_to_puzzle

: >"$home/asound.conf"
export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$home/asound.conf"
start_game
said_sound() { grep -q "no sound" "$home/err"; }
wait_for 60 "the line about the sound" said_sound
close_and_end
lines=$(wc -l <"$home/err")
[ "$lines" -eq 1 ] && grep -q "^frogpond: no sound" "$home/err" ||
  fail "expected the game's one line about sound on stderr, got $lines lines"
echo "ok: $(cat "$home/err")"
