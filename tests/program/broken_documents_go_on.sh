#!/usr/bin/env bash
# Damage the game can live with: cut-off texts, garbage materials, a
# truncated texture and unreadable preferences. The game says one line for each, sets
# the preferences aside without touching an earlier copy, runs, and ends with
# status 0 when its window is closed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
# With empty ponds the frame loop's clear colour shows below the board.
empty_ponds

# The texts are cut off, so the caption is the key.
head -c 40 "$home/data/text.xml" >"$home/text.xml" && mv "$home/text.xml" "$home/data/text.xml"
echo "garbage" >"$home/data/materials.xml"
head -c 300 "$home/data/textures/droplet.png" >"$home/droplet.png" && mv "$home/droplet.png" "$home/data/textures/"
echo "<preferences soundvolume=\"0.5\"" >"$home/preferences.xml"
echo "an earlier player's copy" >"$home/preferences.xml.bad"

# Without its texts the window's caption is the text's key.
title=app_name
start_game position=660,0

# The loop runs: the clear colour shows below the board.
wait_for_loop_below_board

close_and_end

expected=(
  "frogpond: $home/preferences.xml: cut off; set aside as $home/preferences.xml.bad2, keeping the one value that still reads"
  "frogpond: no texts: text.xml: cut off"
  "frogpond: no materials: materials.xml: not XML; every material is a plain texture"
  "frogpond: no texture \"droplet\": textures/droplet.png: cut off or corrupt"
)
said_exactly "${expected[@]}"
[ "$(cat "$home/preferences.xml.bad")" = "an earlier player's copy" ] || fail "the earlier copy was overwritten"
[ "$(cat "$home/preferences.xml.bad2")" = "<preferences soundvolume=\"0.5\"" ] || fail "the unreadable file was not kept"
grep -q 'fullscreen="false"' "$home/preferences.xml" || fail "the new preferences were not saved"
echo "ok: ${#expected[@]} lines said, status 0"
