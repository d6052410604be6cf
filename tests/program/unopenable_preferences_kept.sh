#!/usr/bin/env bash
# A player's preferences file that cannot be opened (its read permission taken
# away) holds results all the same: the game used to take it for a missing
# file and save its defaults over it without a word. Now it says so in one
# line, keeps the file aside as "preferences.xml.bad" and plays on from the
# default settings, which it saves. Root opens any file, so as root the game
# is run as an ordinary user who owns the home.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

kept='<preferences puzzle1000="3,1.000000,11.345000,0,0" unlocked="1005" />'
echo "$kept" >"$home/preferences.xml"
chmod 000 "$home/preferences.xml"
as_player=()
game="$exe"
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing: cannot run the game as an ordinary user"
  # The build may lie in a folder only root may enter (a clone in a private
  # folder, as CI makes it): the player runs a copy of the game from the home,
  # which holds the data already. The game is one program and needs nothing
  # else of the build; the leak checker's suppressions go with it.
  missing=$(ldd "$exe" | grep -F "$build") && fail "the game needs libraries of the build: $missing"
  cp "$exe" "$home/frogpond" || fail "cannot copy the game into the home"
  game="$home/frogpond"
  if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$home/lsan.supp" || fail "cannot copy the leak checker's suppressions"
    export LSAN_OPTIONS="${LSAN_OPTIONS/${BASH_REMATCH[1]}/$home/lsan.supp}"
  fi
  chown -R 65534:65534 "$home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${as_player[@]}" test -x "$game" || fail "an ordinary user cannot run the game's copy at $game"
fi

FROGPOND_HOME="$home" "${as_player[@]}" "$game" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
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
