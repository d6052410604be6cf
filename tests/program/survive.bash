# What the tests of a game cut short share (moves_survive_a_kill.sh and its
# kin); sourced after common.bash and play.bash. Not a test itself, hence
# not *.sh.

# The writer's temporary file is never left behind.
no_temporary_file() {
  [ ! -e "$home/preferences.xml.tmp" ] || fail "a preferences.xml.tmp was left"
}

# The file holds the first puzzle with the moves $1, as $2 (the game that
# ended) left it, and no temporary file.
left_in_the_file() {
  [ "$(saved currentpuzzle)" = puzzle1000 ] || fail "$2 left \"$(saved currentpuzzle)\" as its puzzle"
  [ "$(saved currenthistory)" = "$1" ] ||
    fail "$2 left the moves \"$(saved currenthistory)\", expected \"$1\""
  no_temporary_file
}

# Started again, the game shows the two moves $1 on its score card (not the
# looks kept as "none" and "one") and keeps them to its end.
shown_after_a_restart() {
  start_playing position=0,0
  settled_look restarted
  shot 02_restarted
  card_differs_from "two moves" none one
  close_and_end
  [ "$(saved currenthistory)" = "$1" ] || fail "the moves were lost over the restart: \"$(saved currenthistory)\""
}

# Waits (a minute at most) until the saved preference $1 reads $2; fails
# with $3.
saved_is() { [ "$(saved "$1")" = "$2" ]; }
wait_for_saved() { wait_for 60 "\"$1\" saved as \"$2\": $3" saved_is "$1" "$2"; }

# Waits (half a minute at most) until the score card is in and its moves
# figure holds still over half a second (the tint of a change has faded),
# and keeps its look as $1.
settled_look() {
  local end=$((SECONDS + 30))
  wait_for_score_card
  changed "$1" $(moves_box) >/dev/null
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.5
    [ "$(changed "$1" $(moves_box))" -lt 10 ] && return 0
  done
  fail "the score card's moves figure never held still"
}

# The moves figure now differs from each look kept as $2, $3, ...; fails
# with $1 naming what it should show.
card_differs_from() {
  local what=$1 look
  shift
  for look in "$@"; do
    [ "$(changed_since "$look" $(moves_box))" -gt $(($(unit) * $(unit) / 60)) ] ||
      { shot failed_card; fail "the score card shows the moves of \"$look\", not $what"; }
  done
}
