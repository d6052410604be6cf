#!/usr/bin/env bash
# Damage the game can live with: cut-off texts and game document, garbage
# materials, a truncated texture and unreadable preferences. The game says one line for each, sets
# the preferences aside without touching an earlier copy, runs, and ends with
# status 0 when its window is closed.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

# The texts are cut off, so the caption is the key.
head -c 40 "$home/data/text.xml" >"$home/text.xml" && mv "$home/text.xml" "$home/data/text.xml"
echo "garbage" >"$home/data/materials.xml"
head -c 60 "$home/data/game.xml" >"$home/game.xml" && mv "$home/game.xml" "$home/data/game.xml"
head -c 300 "$home/data/textures/droplet.png" >"$home/droplet.png" && mv "$home/droplet.png" "$home/data/textures/"
echo "<preferences soundvolume=\"0.5\"" >"$home/preferences.xml"
echo "an earlier player's copy" >"$home/preferences.xml.bad"

# Without its texts the window's caption is the text's key.
title=app_name
start_game position=660,0

# The loop runs: the window turns to the clear colour.
wait_for_clear_at $((height / 2))

close_and_end

expected=(
  "frogpond: $home/preferences.xml: cut off; set aside as $home/preferences.xml.bad2, keeping the one value that still reads"
  "frogpond: no texts: text.xml: cut off"
  "frogpond: no materials: materials.xml: not XML; every material is a plain texture"
  "frogpond: no texture \"droplet\": textures/droplet.png: cut off or corrupt"
  "frogpond: no drawing or input receiver order: game.xml: cut off"
)
said_exactly "${expected[@]}"
[ "$(cat "$home/preferences.xml.bad")" = "an earlier player's copy" ] || fail "the earlier copy was overwritten"
[ "$(cat "$home/preferences.xml.bad2")" = "<preferences soundvolume=\"0.5\"" ] || fail "the unreadable file was not kept"
grep -q 'fullscreen="false"' "$home/preferences.xml" || fail "the new preferences were not saved"
echo "ok: ${#expected[@]} lines said, status 0"
