#!/usr/bin/env bash
# Named pipes where the game's files should be (preferences, a document, a
# texture, a sound sample): opening one waits for a writer, and the game used
# to wait for ever before its window opened, with nothing said. Now each is
# said in one line as no file, the preferences are set aside as any unreadable
# ones, and the game runs and ends with status 0 when its window is closed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

# With empty ponds and no start pane the frame loop's clear colour shows
# below the board once the game is up. No texts: the caption is the key.
empty_ponds
straight_to_puzzle
for file in data/text.xml data/textures/droplet.png data/sounds/ribbit.wav preferences.xml; do
  rm -f "${home:?}/$file"
  mkfifo "$home/$file" || fail "cannot make a named pipe at $file"
done

# A game that waits on a pipe never opens its window.
title=app_name
start_game position=660,0
wait_for_loop_below_board

close_and_end

expected=(
  "frogpond: $home/preferences.xml: not a file; set aside as $home/preferences.xml.bad, starting from the default settings"
  "frogpond: no texts: text.xml: not a file"
  "frogpond: no texture \"droplet\": textures/droplet.png: not a file"
  "frogpond: no sound sample: sounds/ribbit.wav: not a file"
)
said_exactly "${expected[@]}"
[ -p "$home/preferences.xml.bad" ] || fail "the pipe was not set aside"
grep -q 'fullscreen="false"' "$home/preferences.xml" || fail "the new preferences were not saved"
echo "ok: ${#expected[@]} lines said, status 0"
