#!/usr/bin/env bash
# The game opens straight on the current puzzle with the game in progress,
# and closing it keeps both: a saved move comes back and is saved again. With
# no current puzzle, or one that is gone, it opens on the first.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

attribute() { sed -n "s/.*<$2 pose=\"\([0-7]*\)\".*/\1/p" "$home/data/puzzle/$1.xml" | sed -n "${3:-1}p"; }
home_pose=$(attribute puzzle1003 home)
step=$(attribute puzzle1003 step 2)
[ -n "$home_pose" ] && [ -n "$step" ] || fail "cannot read puzzle1003"

# Runs the game until its window is up and a few frames are drawn, then
# closes it the way a window manager does.
run_once() {
  FROGPOND_HOME="$home" "$exe" position=0,0 >"$home/out" 2>"$home/err" &
  pid=$!
  window=$("$helper" find "$title" 60000) || fail "no window titled $title"
  sleep 1
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "expected status 0, got $status"
  grep -q "puzzle/" "$home/err" && fail "a puzzle did not load"
  return 0
}
saved() { sed -n "s/.*$1=\"\([^\"]*\)\".*/\1/p" "$home/preferences.xml"; }

printf '<preferences currentpuzzle="puzzle1003" currenthistory="%s,%s" />\n' "$home_pose" "$step" >"$home/preferences.xml"
run_once
[ "$(saved currentpuzzle)" = puzzle1003 ] || fail "current puzzle not kept: $(saved currentpuzzle)"
[ "$(saved currenthistory)" = "$home_pose,$step" ] || fail "the move was not kept: $(saved currenthistory)"

for start in '<preferences />' '<preferences currentpuzzle="puzzle9999" />'; do
  echo "$start" >"$home/preferences.xml"
  run_once
  first_home=$(attribute puzzle1000 home)
  [ "$(saved currenthistory)" = "$first_home" ] || fail "not on the first puzzle from $start: $(saved currenthistory)"
  [ "$(saved currentpuzzle)" = puzzle1000 ] || fail "current puzzle from $start: $(saved currentpuzzle)"
done
echo "ok: resumed puzzle1003 with its move, and opened puzzle1000 without a current puzzle"
