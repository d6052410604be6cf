#!/usr/bin/env bash
# Rules or a move table that do not load leave nothing to play: each broken
# case ends the game with status 1 and exactly one line on stderr naming the
# file and the reason.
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
  FROGPOND_HOME="$home" timeout 120 "$exe" position=660,0 >"$home/out" 2>"$home/err"
  local status=$?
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
