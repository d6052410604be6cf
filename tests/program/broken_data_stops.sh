#!/usr/bin/env bash
# Rules, game.xml, a move table, a frog species the puzzles need or a grid of
# the front end with no pad to pick a puzzle by leave nothing to play: each
# broken case ends the game at once with status 1 and exactly one line on
# stderr naming the file and the reason.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
pristine="$(mktemp -d)"
trap 'cleanup; rm -rf "$pristine"' EXIT
cp -r "$home/data" "$pristine/data"

# Runs the game on the damage done by the command in $1 and checks the line.
expect_refusal() {
  local damage="$1" line="$2"
  rm -rf "$home/data" "$home/preferences.xml"
  cp -r "$pristine/data" "$home/data"
  (cd "$home/data" && eval "$damage")
  # Watched from here rather than waited on: a game that does not end is
  # said, and ended, by the test.
  FROGPOND_HOME="$home" "$exe" position=660,0 >"$home/out" 2>"$home/err" &
  pid=$!
  wait_until_ended "$damage: the game did not end"
  [ "$status" -eq 1 ] || fail "$damage: expected status 1, got $status"
  [ "$(wc -l <"$home/err")" -eq 1 ] || fail "$damage: expected one line on stderr"
  [ "$(cat "$home/err")" = "frogpond: cannot start: $line" ] || fail "$damage: unexpected line"
  echo "ok: $damage: $(cat "$home/err")"
}

expect_refusal ': > rules.xml' 'no rules: rules.xml: empty'
expect_refusal 'printf "\x7fELF\x02\x01" > rules.xml' 'no rules: rules.xml: not XML'
expect_refusal 'head -c 120 "$pristine/data/rules.xml" > rules.xml' 'no rules: rules.xml: cut off'
expect_refusal 'rm rules.xml' 'no rules: rules.xml: missing'
# A number the rules cannot take is no rule either.
expect_refusal 'sed -i "s/snapdistance=\"[^\"]*\"/snapdistance=\"0x10\"/" rules.xml' \
  'no rules: rules.xml: <puzzle> "snapdistance" is "0x10", not a number'
expect_refusal 'printf "not a move table at all" > movemap.mvm; rm movemap.xml' \
  'no move table: movemap.mvm: bad header; movemap.xml: missing'
expect_refusal 'rm movemap.mvm; head -c 300 "$pristine/data/movemap.xml" > movemap.xml' \
  'no move table: movemap.mvm: missing; movemap.xml: cut off'
expect_refusal 'rm movemap.mvm; printf "\x01\x02\x03 no markup" > movemap.xml' \
  'no move table: movemap.mvm: missing; movemap.xml: not XML'
expect_refusal 'head -c 400 "$pristine/data/game.xml" > game.xml' 'no drawing or input receiver order: game.xml: cut off'
expect_refusal 'rm game.xml; mkdir game.xml' 'no drawing or input receiver order: game.xml: not a file'
expect_refusal 'echo "<game><draw><layer id=\"pond\" /></draw></game>" > game.xml' \
  'no drawing or input receiver order: game.xml: it has no "control" order'
expect_refusal 'printf "\x7fELF\x02\x01" > species/green.xml' 'no frog: species/green.xml: not XML'
expect_refusal 'sed -i "s/one=\"[0-9]*\"/one=\"0\"/; s/two=\"[0-9]*\"/two=\"0\"/" species/green.xml' \
  'no frog: species/green.xml: the rig it describes does not hold together'
# The grid's pond and the pads' looks: unread, or read and yet with no pad
# to be seen and pressed (damage the number reader takes).
expect_refusal 'head -c 300 "$pristine/data/pond/menu.xml" > pond/menu.xml' 'no puzzle grid: pond/menu.xml: cut off'
expect_refusal 'rm pond/menu.xml; mkdir pond/menu.xml' 'no puzzle grid: pond/menu.xml: not a file'
expect_refusal ': > buttons.xml' 'no puzzle grid: buttons.xml: empty'
expect_refusal 'sed -i "/<button type=\"puzzle\"/d" pond/menu.xml' 'no puzzle grid: pond/menu.xml: its grid holds no pad'
expect_refusal 'sed -i "s/origin=\"0,-1.5\" grid=\"1.45,1.45\"/origin=\"20,-1.5\" grid=\"100,1.45\"/" pond/menu.xml' \
  'no puzzle grid: pond/menu.xml: no pad of its grid lies on the screen'
expect_refusal 'perl -0pi -e "s|(<puzzle [^>]*>\\s*)<frames>.*?</frames>|\\1|s" buttons.xml' \
  'no puzzle grid: pond/menu.xml: its pads have no look of some size in buttons.xml'
