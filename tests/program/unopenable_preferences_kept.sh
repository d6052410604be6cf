#!/usr/bin/env bash
# A player's preferences file that cannot be opened (its read permission taken
# away) holds results all the same: the game used to take it for a missing
# file and save its defaults over it without a word. Now it says so in one
# line, keeps the file aside as "preferences.xml.bad" and plays on from the
# default settings, which it saves. Root opens any file, so as root the game
# is run as an ordinary user (as_ordinary_player).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

kept='<preferences puzzle1000="3,1.000000,11.345000,0,0" unlocked="1005" />'
echo "$kept" >"$home/preferences.xml"
chmod 000 "$home/preferences.xml"
as_ordinary_player
start_game
# Past the start-up: the default settings are saved a moment after it.
settings_saved() { grep -qs 'fullscreen="false"' "$home/preferences.xml"; }
wait_for 120 "the default settings saved in $home/preferences.xml" settings_saved
close_and_end

expected="frogpond: $home/preferences.xml: Permission denied; set aside as $home/preferences.xml.bad, starting from the default settings"
[ "$(cat "$home/err")" = "$expected" ] || fail "expected one line: $expected"
chmod 600 "$home/preferences.xml.bad" 2>/dev/null || fail "the player's file was not kept aside"
[ "$(cat "$home/preferences.xml.bad")" = "$kept" ] || fail "the player's file was changed: $(cat "$home/preferences.xml.bad")"
grep -q 'fullscreen="false"' "$home/preferences.xml" || fail "the new preferences were not saved"
echo "ok: the unopenable file was kept aside and said"
