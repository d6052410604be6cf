# What the whole-program tests that open the game's window share; sourced by
# them with their own arguments (the executable and the build directory). Not
# a test itself, hence not *.sh.
#
# Sets exe, build, helper (the X11 client) and home (a temporary install
# directory holding a copy of the built data, removed on exit together with a
# program left running in $pid), fail(), and a window title of this run's own
# in $title. Tests wait on what the window shows or the game writes, never
# for a fixed time: wait_for() tries a check until it holds, by the clock.
exe="$1"
build="$2"
helper="$build/tests/x11_helper"
home="$(mktemp -d)"
pid=""
xserver=""
cleanup() {
  if [ -n "$pid" ] && kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null; then
    # A game still loading hears the request only once it has loaded, which
    # on a busy machine takes minutes, and with its X server gone it draws on
    # all the same: left, it would take the processor from the tests after
    # this one (a retry among them).
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
# The game's own lines on stderr, without the frame timings some tests ask for.
fail() {
  echo "FAIL: $*"
  # What the window showed when the check gave up, beside the steps' shots.
  [ -n "${shots:-}" ] && [ -n "${window:-}" ] && "$helper" shot "$window" "$shots/failed.ppm" 2>/dev/null
  [ -s "$home/err" ] && { echo "stderr:"; grep -v '^frogpond-timing: ' "$home/err" | head -40; }
  exit 1
}
# A test that overruns fails by itself before ctest would stop it without a
# word (FROG_TEST_TIMEOUT, the test's limit in ctest), saying what it was
# waiting for, with time left to end its game and X server: every shared wait
# asks in_time as it goes.
waiting_for="nothing yet"
overrun=$((${FROG_TEST_TIMEOUT:-300} * 85 / 100))
in_time() { [ "$SECONDS" -lt "$overrun" ] || fail "still running after $SECONDS s, waiting for $waiting_for"; }
# A screen of this test's own: tests run side by side, and with no window
# manager one test's window would cover another's and spoil its screenshots.
# The server picks a free display itself (-displayfd), so no two tests race for
# a number; -noreset keeps it up when SDL's probe connection closes.
if command -v Xvfb >/dev/null; then
  mkfifo "$home/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/displayfd" 2>"$home/xvfb.log" &
  xserver=$!
  read -r -t 30 number <"$home/displayfd" || fail "no X server of our own: $(tail -1 "$home/xvfb.log")"
  export DISPLAY=":$number"
fi
cp -r "$build/data" "$home/data"
# A title of its own: other tests may have a game window open on this display.
title="Frog Pond $$"
sed -i "s|<app_name>[^<]*</app_name>|<app_name>$title</app_name>|" "$home/data/text.xml"
grep -q "$title" "$home/data/text.xml" || fail "cannot set the window title"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY (run under xvfb-run)"

# Waits until a command (the arguments after the first two) succeeds, trying
# it again every tenth of a second: $1 seconds at most, by the clock, however
# slowly a loaded machine runs each try. Fails saying that it waited for $2
# when the time is up, or when the game in $pid ends first.
wait_for() {
  local limit="$1" what="$2" end
  shift 2
  end=$((SECONDS + limit))
  waiting_for=$what
  until "$@"; do
    in_time
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "the program ended while the test waited for $what"
    [ "$SECONDS" -lt "$end" ] || fail "waited $limit s for $what"
    sleep 0.1
  done
}

# Starts the game from $home with the given arguments (by default left of the
# other tests' windows and above the one low on the screen), and waits (two
# minutes at most) for its window: sets pid, window, width and height.
start_game() {
  FROGPOND_HOME="$home" "${as_player[@]}" "$exe" "${@:-position=0,40}" >"$home/out" 2>"$home/err" &
  pid=$!
  window=$("$helper" find "$title" 120000) || fail "no window titled $title (waited 120 s)"
  size=$("$helper" size "$window") || fail "cannot read the window"
  width=${size%x*}
  height=${size#*x}
}

# Root opens and writes any file: a test of what a player's file permissions
# do runs the game, when run as root, as an ordinary user who owns the home,
# from a copy of the game there (the build may lie in a folder only root may
# enter, as in a clone CI makes). The game is one program and needs nothing
# else of the build; the leak checker's suppressions go with it. Sets exe to
# the copy and as_player to what start_game runs it under.
as_player=()
as_ordinary_player() {
  [ "$(id -u)" -eq 0 ] || return 0
  local missing
  command -v setpriv >/dev/null || fail "setpriv is missing: cannot run the game as an ordinary user"
  missing=$(ldd "$exe" | grep -F "$build") && fail "the game needs libraries of the build: $missing"
  cp "$exe" "$home/frogpond" || fail "cannot copy the game into the home"
  exe="$home/frogpond"
  if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$home/lsan.supp" || fail "cannot copy the leak checker's suppressions"
    export LSAN_OPTIONS="${LSAN_OPTIONS/${BASH_REMATCH[1]}/$home/lsan.supp}"
  fi
  chown -R 65534:65534 "$home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  "${as_player[@]}" test -x "$exe" || fail "an ordinary user cannot run the game's copy at $exe"
}

# Presses F11 (the mouse must be over the window) and waits (a minute at
# most) until the window titled $title is $1 (WxH): sets window, width and
# height.
press_f11_for() {
  local size="" end=$((SECONDS + 60))
  xdotool key F11
  waiting_for="the window at $1 after F11"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    kill -0 "$pid" 2>/dev/null || fail "the program ended after F11"
    window=$("$helper" find "$title" 2000) && size=$("$helper" size "$window") && [ "$size" = "$1" ] && break
    sleep 0.2
  done
  [ "$size" = "$1" ] || fail "after F11 the window is $size, not $1"
  width=${size%x*}
  height=${size#*x}
}

# With empty ponds the game draws nothing over the frame's clear colour,
# which the checks of many tests read. The front end's pond keeps its grid
# of pads alone: without a pad to pick a puzzle by the game does not start.
empty_ponds() {
  local pond grid
  grid=$(sed -n '/<layer type="SmallFront"/,/<\/layer>/p' "$home/data/pond/menu.xml" | sed '/<\/layer>/q')
  [ -n "$grid" ] || fail "no grid of pads in pond/menu.xml to keep"
  for pond in "$home"/data/pond/*.xml; do echo "<pond><treatment /></pond>" >"$pond"; done
  printf '<pond><treatment>%s</treatment></pond>\n' "$grid" >"$home/data/pond/menu.xml"
}

# No start pane: the game turns straight to its current puzzle (with an
# argument, that puzzle is the current one of fresh preferences).
straight_to_puzzle() {
  sed -i 's/startpane="[^"]*"/startpane=""/' "$home/data/rules.xml"
  grep -q 'startpane=""' "$home/data/rules.xml" || fail "cannot leave out the start pane"
  [ -z "${1:-}" ] || echo "<preferences currentpuzzle=\"$1\" />" >"$home/preferences.xml"
}

# Tests that play the first puzzles by hand start without their tutorials,
# which would hold the pointer while they demonstrate.
without_tutorials() {
  rm -rf "$home/data/tutorial"
}
# The game started on the first puzzle, to be played by hand at once: no
# tutorial, no start pane; the arguments go to start_game.
start_first_puzzle() {
  command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup installs it)"
  without_tutorials
  straight_to_puzzle puzzle1000
  start_game "$@"
}

# Waits (two minutes at most) until the program in $pid has stopped itself;
# fails if it ends first.
stopped() { [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = T ]; }
wait_until_stopped() {
  wait_for 120 "the program to stop itself on its first loading frame" stopped
}

# Waits (two minutes at most: a game asked to quit while it loads ends once
# loaded) for the program in $pid to end, failing with the given message if
# it does not; its exit status is left in $status.
wait_until_ended() {
  local end=$((SECONDS + 120))
  waiting_for="the program to end"
  while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do in_time; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1 (waited 120 s for it to end)"
  wait "$pid"
  status=$?
  pid=""
}

# Closes the game's window and waits for the game to end by itself, with
# status 0.
close_and_end() {
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "expected status 0, got $status"
}

# Stderr holds each of the given lines, whole, and nothing else.
said_exactly() {
  local line
  for line in "$@"; do
    grep -qxF "$line" "$home/err" || fail "stderr lacks: $line"
  done
  [ "$(wc -l <"$home/err")" -eq "$#" ] || fail "expected $# lines on stderr"
}

# The first move of the first puzzle's solution: sets home_pose, first_step,
# foot (the foot it moves) and the cells from_x, from_y, to_x, to_y.
read_first_move() {
  local puzzle="$home/data/puzzle/puzzle1000.xml"
  [ -s "$puzzle" ] || fail "no first puzzle in the built data"
  home_pose=$(sed -n 's|.*<home pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle")
  first_step=$(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$puzzle" | sed -n 2p)
  [ -n "$home_pose" ] && [ -n "$first_step" ] || fail "cannot read the first puzzle's start and first step"
  read_move "$home_pose" "$first_step"
}

# The move from stance $1 to stance $2: sets foot (the foot it moves) and the
# cells from_x, from_y, to_x, to_y.
read_move() {
  local k
  # A stance prints y and x of foot 3 first and of foot 0 last.
  foot=-1
  for k in 0 1 2 3; do
    [ "${1:$((6 - 2 * k)):2}" != "${2:$((6 - 2 * k)):2}" ] && foot=$k
  done
  [ "$foot" -ge 0 ] || fail "no foot moves from $1 to $2"
  from_x=${1:$((7 - 2 * foot)):1}
  from_y=${1:$((6 - 2 * foot)):1}
  to_x=${2:$((7 - 2 * foot)):1}
  to_y=${2:$((6 - 2 * foot)):1}
}

# Waits (two minutes at most) until the frame loop shows the clear colour in the
# margin between the board and the border below it, for the game in $pid
# with its window $window of $width by $height.
wait_for_loop_below_board() {
  wait_for_clear_at $((height * 13 / 15))
}
# The same at the middle of the window's row $1.
clear_at() { [ "$("$helper" pixel "$window" $((width / 2)) "$1" 2>/dev/null)" = 10202a ]; }
wait_for_clear_at() {
  wait_for 120 "the frame loop's clear colour at ($((width / 2)), $1)" clear_at "$1"
}

# Board cells to window pixels: the view shows the cells -1.5..8.5 across and
# -4..11 down (the rules' "ui/criticalview"), widened or heightened to the
# window's shape about its centre. Prints "x y".
pixel_of() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}

# Presses the pointer at window pixel ($1, $2) and draws it toward ($3, $4)
# through $5 of $6 even steps, $7 s apart, still pressed. One xdotool for it
# all: on a loaded machine a program started for each step would draw it
# far slower than asked.
press_and_draw() {
  local i path=()
  for i in $(seq 1 "$5"); do
    path+=(mousemove --window "$window" $(($1 + ($3 - $1) * i / $6)) $(($2 + ($4 - $2) * i / $6)) sleep "$7")
  done
  xdotool mousemove --window "$window" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 "${path[@]}"
}
# Drags with the real pointer from board cell ($1, $2) to cell ($3, $4).
drag_cells() {
  local x0 y0 x1 y1
  read -r x0 y0 < <(pixel_of "$1" "$2")
  read -r x1 y1 < <(pixel_of "$3" "$4")
  press_and_draw "$x0" "$y0" "$x1" "$y1" 20 20 0.03
  sleep 0.2
  xdotool mouseup 1
}

# What the tests read of the window: boxes of pixels compared with the
# looks kept of them.
# The side of a board cell in pixels, and cells to pixels (see pixel_of).
unit() { awk -v w="$width" -v h="$height" 'BEGIN { s = w / 10; if (h / 15 < s) s = h / 15; printf "%d\n", s }'; }

# A box of half-side $3 pixels about the point $1 $2, clipped to the window.
box_at() {
  local x0=$(($1 - $3)) y0=$(($2 - $3)) x1=$(($1 + $3)) y1=$(($2 + $3))
  [ $x0 -lt 0 ] && x0=0
  [ $y0 -lt 0 ] && y0=0
  [ $x1 -gt "$width" ] && x1=$width
  [ $y1 -gt "$height" ] && y1=$height
  echo "$x0 $y0 $x1 $y1"
}
# How many pixels of a box changed since the box was last kept under the
# name $1 (all of them the first time); keeps it.
changed() { "$helper" changed "$window" $2 $3 $4 $5 "$home/box-$1" || fail "cannot read the box $1"; }
# How many pixels of a box differ from the look kept under the name $1,
# which stays as it was (unlike changed's).
changed_since() {
  cp "$home/box-$1" "$home/box-$1-now" || fail "no look kept as $1"
  "$helper" changed "$window" $2 $3 $4 $5 "$home/box-$1-now" || fail "cannot read the box $1"
}
# Waits (half a minute at most) until the number of pixels of the box ($4 to
# $7) that differ from the look kept as $1 compares to $3 as $2 says (-gt or
# -lt); returns 1 if it never does.
until_look() {
  local end=$((SECONDS + 30))
  waiting_for="the look of $1 to change ($2 $3 pixels)"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    [ "$(changed_since "$1" $4 $5 $6 $7)" "$2" "$3" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# The score card's moves figure: a box that changes when a move is made or
# taken back.
moves_box() {
  local x y
  read -r x y < <(pixel_of 0.58 -2.05)
  box_at "$x" "$y" $(($(unit) / 3))
}
# Keeps the moves figure's look, then waits (half a minute at most) until
# it changes after what the caller did; returns 1 if it does not.
moves_kept() { changed moves $(moves_box) >/dev/null; }
moves_changed() { until_look moves -gt $(($(unit) * $(unit) / 60)) $(moves_box); }
# Keeps the look of the moves figure once the score card has come in and
# the figure holds still over half a second (half a minute at most).
moves_settled() {
  local end=$((SECONDS + 30))
  wait_for_score_card
  moves_kept
  waiting_for="the moves figure to hold still"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    sleep 0.5
    [ "$(changed moves $(moves_box))" -lt 10 ] && return 0
  done
}
# Drags the foot of read_first_move from its cell to the step's cell with the
# real pointer and waits (half a minute at most) until the move is made.
drag_first_foot() {
  xdotool windowraise "$window"
  moves_settled
  drag_cells "$from_x" "$from_y" "$to_x" "$to_y"
  moves_changed || echo "the drag of foot $foot showed no move"
}

# Waits (two minutes at most) until the pond's water (or, where the pond ends,
# the frame's clear colour) shows below the board: the game is past its
# loading screen.
water_at() {
  local c r g b
  c=$("$helper" pixel "$window" "$1" "$2" 2>/dev/null) || return 1
  r=$((16#${c:0:2})); g=$((16#${c:2:2})); b=$((16#${c:4:2}))
  [ "$c" = 10202a ] || { [ "$g" -gt $((r + 30)) ] && [ "$b" -gt $((r + 30)) ]; }
}
wait_for_pond() {
  local wx wy
  read -r wx wy < <(pixel_of 3.5 9.8)
  wait_for 120 "the pond's water below the board, at ($wx, $wy)" water_at "$wx" "$wy"
}

# Drags with the real pointer from window pixel ($1, $2) across to x = $3.
drag_across() {
  press_and_draw "$1" "$2" "$3" "$2" 12 12 0.04
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# Whether the puzzle's score card shows (data/ui/statcard.xml) in the
# window $window of $width by $height: its pale menu button, and the card's
# white paper left of it, past the par. The button's place alone is not
# enough: on the pond's grid a petal drifting over it is as pale for a
# moment, and a pad lying there (the grid scrolled) for good, but neither
# covers the paper's place too, and a pad is greener than the paper.
score_card_up() {
  local bx by px py colours
  read -r bx by < <(pixel_of 6.26 -2.05)
  read -r px py < <(pixel_of 4.2 -2.05)
  mapfile -t colours < <("$helper" pixels "$window" "$bx" "$by" "$px" "$py" 2>/dev/null)
  [ "${#colours[@]}" -eq 2 ] && brighter_than "${colours[0]}" 160 160 140 &&
    brighter_than "${colours[1]}" 215 215 180
}
# Whether the colour $1 (RRGGBB) is above $2, $3 and $4 in red, green and blue.
brighter_than() { [ $((16#${1:0:2})) -gt "$2" ] && [ $((16#${1:2:2})) -gt "$3" ] && [ $((16#${1:4:2})) -gt "$4" ]; }
# Waits (two minutes at most) until the score card shows.
wait_for_score_card() {
  wait_for 120 "the score card's pale menu button and paper" score_card_up
}
