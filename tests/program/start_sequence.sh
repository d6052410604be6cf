#!/usr/bin/env bash
# The start-up sequence as a player meets it. With no preferences the start
# pane shows first and turns away to the first puzzle, which is then current.
# Started again, the game in progress comes back with its move. A current
# puzzle that cannot be loaded leaves the game in the front end with the
# stored results untouched, and quitting from there forgets the current puzzle.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

attribute() { sed -n "s/.*<$2 pose=\"\([0-7]*\)\".*/\1/p" "$home/data/puzzle/$1.xml" | sed -n "${3:-1}p"; }
home_pose=$(attribute puzzle1003 home)
step=$(attribute puzzle1003 step 2)
first_home=$(attribute puzzle1000 home)
[ -n "$home_pose" ] && [ -n "$step" ] && [ -n "$first_home" ] || fail "cannot read the puzzles"
saved() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" "$home/preferences.xml" | head -1; }

close_game() {
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "expected status 0, got $status"
}
# "pale" for the cards' cream, "green" when green leads, else the colour.
hue() {
  local c r g b
  c=$("$helper" pixel "$window" "$1" "$2" 2>/dev/null) || { echo none; return; }
  r=$((16#${c:0:2})); g=$((16#${c:2:2})); b=$((16#${c:4:2}))
  if [ "$r" -gt 215 ] && [ "$g" -gt 215 ] && [ "$b" -gt 180 ]; then echo pale
  elif [ "$g" -gt $((r + 30)) ] && [ "$g" -gt $((b + 30)) ]; then echo green
  else echo "$c"; fi
}
# Waits (two minutes at most) until the cell shows the hue.
wait_for_hue() {
  local x y seen="" end=$((SECONDS + 120))
  read -r x y < <(pixel_of "$1" "$2")
  waiting_for="$3 at cell ($1, $2)"
  while [ "$SECONDS" -lt "$end" ]; do
    seen=$(hue "$x" "$y")
    [ "$seen" = "$3" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  fail "no $3 at cell ($1, $2) in 120 s: $seen"
}

# A new player: the start pane turns slowly here, so it can be seen.
cp "$home/data/rules.xml" "$home/rules.xml.kept"
sed -i 's/fliptime="[^"]*"/fliptime="4"/' "$home/data/rules.xml"
grep -q 'fliptime="4"' "$home/data/rules.xml" || fail "cannot slow the page flip"
FROGPOND_TIMING=1 start_game position=0,0
looped() { grep -q "loop-frame" "$home/err"; }
wait_for 120 "the frame loop's first frame" looped
# The start card's cream low on its left, where the board's knobs will be.
wait_for_hue 1.5 6.5 pale
# Then the first puzzle's leaf, once the page has turned.
wait_for_hue 3.0 2.5 green
close_game
[ "$(saved currentpuzzle)" = puzzle1000 ] || fail "first puzzle not current: $(saved currentpuzzle)"
[ "$(saved currenthistory)" = "$first_home" ] || fail "not on the first puzzle: $(saved currenthistory)"
cp "$home/rules.xml.kept" "$home/data/rules.xml"

# A game in progress comes back with its move, and is kept again: the first
# puzzle's as well as a later one's.
first_step=$(attribute puzzle1000 step 2)
for game in "puzzle1003 $home_pose $step" "puzzle1000 $first_home $first_step"; do
  read -r name pose move <<<"$game"
  printf '<preferences currentpuzzle="%s" currenthistory="%s,%s" />\n' "$name" "$pose" "$move" >"$home/preferences.xml"
  FROGPOND_TIMING=1 start_game position=0,0
  wait_for_hue 3.0 2.5 green
  close_game
  grep -q "puzzle/" "$home/err" && fail "a puzzle did not load: $(cat "$home/err")"
  [ "$(saved currentpuzzle)" = "$name" ] || fail "current puzzle not kept: $(saved currentpuzzle)"
  [ "$(saved currenthistory)" = "$pose,$move" ] || fail "the move on $name was not kept: $(saved currenthistory)"
done

# A current puzzle that is gone: the front end, results untouched.
record="5,1.200000,30.000000,0,0"
printf '<preferences currentpuzzle="puzzle9999" currenthistory="x" puzzle1000="%s" unlocked="1005" />\n' "$record" >"$home/preferences.xml"
FROGPOND_TIMING=1 start_game position=0,0
# Up once the loop runs, in the front end, past the missing puzzle.
said_missing() { looped && grep -q "puzzle9999" "$home/err"; }
wait_for 120 "the frame loop and the line about the missing puzzle" said_missing
close_game
# Said in one line, which tells where the game opens, not a puzzle it does not show.
[ "$(grep -v '^frogpond-timing: ' "$home/err")" = "frogpond: puzzle/puzzle9999.xml: missing; the game opens on the pond instead" ] ||
  fail "the missing puzzle was not said in one line: $(cat "$home/err")"
[ "$(saved puzzle1000)" = "$record" ] || fail "the stored result changed: $(saved puzzle1000)"
[ "$(saved unlocked)" = 1005 ] || fail "the unlocked puzzles changed: $(saved unlocked)"
[ -z "$(saved currentpuzzle)" ] || fail "the current puzzle was kept from the front end: $(saved currentpuzzle)"
[ -z "$(saved currenthistory)" ] || fail "the history was kept from the front end: $(saved currenthistory)"
echo "ok: start pane, then the first puzzle; the game in progress resumed; a missing puzzle leaves the front end"
