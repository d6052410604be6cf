# What the tests of a game cut short share (moves_survive_a_kill.sh and its
# kin); sourced after common.bash and play.bash. Not a test itself, hence
# not *.sh.

# The writer's temporary file is never left behind.
no_temporary_file() {
  [ ! -e "$home/preferences.xml.tmp" ] || fail "a preferences.xml.tmp was left"
}

# Waits (a minute at most) until the saved preference $1 reads $2; fails
# with $3.
wait_for_saved() {
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(saved "$1")" = "$2" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "$3 (\"$1\" is \"$(saved "$1")\")"
}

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
