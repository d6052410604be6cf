#!/usr/bin/env bash
# A preferences file the player made read-only is theirs to keep as it is:
# the game used to rename a new file over it without a word (the directory
# allows it). Now it says in one line that changes cannot be kept, plays on
# from the file's settings and results (a move is made, which the game saves
# at once), and at the end the file is as it was, still read-only, with
# nothing beside it. Root writes any file, so as root the game is run as an
# ordinary user who owns the home, from a copy of the executable there (the
# build may lie in a folder that user cannot enter).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
without_tutorials
straight_to_puzzle
kept='<preferences currentpuzzle="puzzle1000" puzzle1001="4,1.000000,21.500000,0,0" unlocked="1002" soundvolume="0.300000" />'
echo "$kept" >"$home/preferences.xml"
chmod 444 "$home/preferences.xml"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing: cannot run the game as an ordinary user"
  cp "$exe" "$home/frogpond" || fail "cannot copy the game"
  exe="$home/frogpond"
  # The sanitizers' suppressions must be readable by that user too.
  if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]] && [ -f "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$home/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS/${BASH_REMATCH[1]}/$home/lsan.supp}"
  fi
  chown -R 65534:65534 "$home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

FROGPOND_HOME="$home" "${as_player[@]}" "$exe" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}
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
