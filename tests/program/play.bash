# What the tests that play the game with real art share; sourced after
# common.bash, once the game's window is known ($window, $width, $height).
# Not a test itself, hence not *.sh.
#
# The checks look at what a player must see without holding to the colours
# of the art: a part of the screen that changed between two looks, a pale
# page over the middle of the screen, the frame's clear colour where the pond
# should be.

command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"

# Screenshots of each step, as PPM, kept where FROG_SHOTS says (for a person
# to look at) or with the run's other files.
shots="${FROG_SHOTS:-$home/shots}"
mkdir -p "$shots"
shot() {
  "$helper" shot "$window" "$shots/$1.ppm" || fail "cannot take the screenshot $1"
  echo "$SECONDS s: $1"
}

# How many pixels of a box are pale: a page of paper, or a card.
pale() { "$helper" count "$window" $1 $2 $3 $4 f0f0e0 60 || fail "cannot read a box"; }
# The area of a box.
area() { echo $((($3 - $1) * ($4 - $2))); }

# Boxes where pages show: across the middle of the screen (menus, cards,
# the options) and in the lower band (the tutorial's pages).
middle_box() { echo "$((width / 4)) $((height * 2 / 5)) $((width * 3 / 4)) $((height * 3 / 5))"; }
lower_box() {
  local s
  s=$(unit)
  echo "$((width / 4)) $((height - 12 * s / 5)) $((width * 3 / 4)) $((height - 6 * s / 5))"
}
# Whether a pale page covers a third of the box named by $1 (middle or
# lower), or (page_gone) less than an eighth of it.
page_up() { local b; b=$("$1_box"); [ "$(pale $b)" -gt $(($(area $b) / 3)) ]; }
page_gone() { local b; b=$("$1_box"); [ "$(pale $b)" -lt $(($(area $b) / 8)) ]; }
# Waits (a minute at most) until a page covers the box named by $1; fails
# with $2 if none comes.
wait_for_page() {
  local end=$((SECONDS + 60))
  waiting_for="a page over the $1 box: $2"
  until page_up "$1"; do
    in_time
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $2"
    [ "$SECONDS" -lt "$end" ] || fail "$2 (waited 60 s for a page over the $1 box)"
    sleep 0.2
  done
}
# Whether a page covers the box named by $1 within $2 seconds.
page_comes() {
  local b end=$((SECONDS + $2))
  b=$("$1_box")
  waiting_for="a page over the $1 box"
  while [ "$SECONDS" -le "$end" ]; do
    in_time
    [ "$(pale $b)" -gt $(($(area $b) / 3)) ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended while a page was awaited"
    sleep 0.2
  done
  return 1
}
# Waits (a minute at most) until no page covers that box.
wait_for_no_page() {
  local end=$((SECONDS + 60))
  waiting_for="no page over the $1 box: $2"
  until page_gone "$1"; do
    in_time
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $2"
    [ "$SECONDS" -lt "$end" ] || fail "$2 (waited 60 s for the $1 box to clear)"
    sleep 0.2
  done
}
# Taps $2 $3 (again every $4 s while the page is still up) until no page
# covers the box named by $1 (middle or lower) in two looks a few frames
# apart: a page that hands over to the next shows none for a frame or two.
# Fails with $5. A tap is heard only once a page has settled, and a turning
# page takes none, so one tap may not be enough; one after the page went
# would land on what lies below, hence the pause between them.
tap_off_page() {
  local b gone end=$((SECONDS + 60)) next
  b=$("$1_box")
  waiting_for="no page over the $1 box after taps: $5"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    tap "$2" "$3"
    next=$((SECONDS + $4))
    while [ "$SECONDS" -lt "$next" ]; do
      gone=0
      [ "$(pale $b)" -lt $(($(area $b) / 8)) ] && { wait_frames 3 "$5"; [ "$(pale $b)" -lt $(($(area $b) / 8)) ] && gone=1; }
      [ "$gone" -eq 1 ] && return 0
      kill -0 "$pid" 2>/dev/null || fail "the program ended: $5"
      sleep 0.2
    done
  done
  fail "$5"
}
# Taps $1 $2 (again every 10 s) until a page covers the middle of the screen
# and has come to rest; fails with $3.
tap_for_page() {
  local b end=$((SECONDS + 60)) next
  b=$(middle_box)
  waiting_for="a page over the middle after taps: $3"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    tap "$1" "$2"
    next=$((SECONDS + 10))
    while [ "$SECONDS" -lt "$next" ]; do
      [ "$(pale $b)" -gt $(($(area $b) / 3)) ] && { wait_still $b; return 0; }
      kill -0 "$pid" 2>/dev/null || fail "the program ended: $3"
      sleep 0.2
    done
  done
  fail "$3"
}
# A tutorial's page in the lower band, read and tapped away.
tutorial_page() {
  wait_for_page lower "$1: no tutorial page showed"
  read_page "$@"
}
# A tutorial's page already up in the lower band, read and tapped away.
read_page() {
  wait_still $(lower_box)
  shot "$2"
  tap_off_page lower $((width / 2)) $((height - 2 * $(unit))) 3 "$1: the tutorial's page did not go with a tap"
}

# Frames: a game started by start_playing writes a line on stderr for each
# frame it draws, and the waits below count them, so they follow the game
# however slowly a loaded machine lets it draw.
start_playing() {
  FROGPOND_TIMING=1 start_game "$@"
  # Loading takes the longest of all on a busy machine.
  wait_for 120 "the frame loop's first frame" loop_ran
  xdotool windowraise "$window"
}
frames() { grep -c '^frogpond-timing: frame ' "$home/err"; }
loop_ran() { grep -q '^frogpond-timing: loop-frame' "$home/err"; }
# Waits (a minute at most) until the game has drawn $1 more frames; fails
# with $2.
wait_frames() {
  local from end=$((SECONDS + 60))
  from=$(frames)
  waiting_for="$1 frames: $2"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    [ "$(frames)" -ge $((from + $1)) ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $2"
    sleep 0.1
  done
  fail "$2"
}
# Waits (a minute at most) until the box holds still: fewer than a
# twentieth of its pixels change over two frames and a third of a second
# (the water, the fly and the swaying pads move a few all the time; a fast
# game draws two frames before a slow growth shows).
wait_still() {
  local end=$((SECONDS + 60))
  changed still "$@" >/dev/null
  waiting_for="the screen to come to rest in the box $*"
  while [ "$SECONDS" -lt "$end" ]; do
    in_time
    sleep 0.3
    wait_frames 2 "the screen never came to rest"
    [ "$(changed still "$@")" -lt $(($(area "$@") / 20)) ] && return 0
  done
  fail "the screen never came to rest in the box $* (waited 60 s)"
}
tap() {
  xdotool mousemove --window "$window" "$1" "$2" sleep 0.15 mousedown 1 sleep 0.08 mouseup 1
}
# A quick stroke across the screen, which the game reads as a swipe.
swipe() {
  local i path=()
  for i in $(seq 1 12); do
    path+=(mousemove --window "$window" $(($1 + ($3 - $1) * i / 12)) "$2" sleep 0.01)
  done
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1 "${path[@]}" mouseup 1
}
# A finger drawn from one point to another in 15 steps.
stroke() {
  press_and_draw "$1" "$2" "$3" "$4" 15 15 0.03
  sleep 0.2
  xdotool mouseup 1
}

# The cell of foot $2 in the stance $1 (y and x of foot 3 first), as "x y".
cell_of() { echo "${1:$((7 - 2 * $2)):1} ${1:$((6 - 2 * $2)):1}"; }
# The foot that differs between two stances one step apart.
foot_between() {
  local k f=-1
  for k in 0 1 2 3; do [ "${1:$((6 - 2 * k)):2}" != "${2:$((6 - 2 * k)):2}" ] && f=$k; done
  echo "$f"
}
# Drags the foot that the step from stance $1 to $2 moves and waits until
# the move is made (the moves figure changes); returns 1 if it never is.
step() {
  local f x0 y0 x1 y1
  f=$(foot_between "$1" "$2")
  [ "$f" -ge 0 ] || fail "no foot moves from $1 to $2"
  read -r x0 y0 < <(pixel_of $(cell_of "$1" "$f"))
  read -r x1 y1 < <(pixel_of $(cell_of "$2" "$f"))
  moves_kept
  stroke "$x0" "$y0" "$x1" "$y1"
  moves_changed
}
# The first puzzle on screen and its score card in, to be won with the real
# pointer: no tutorials, no start pane.
start_first_puzzle_playing() {
  without_tutorials
  straight_to_puzzle puzzle1000
  start_playing position=0,0
  wait_for_score_card
}
# The solution stances of a puzzle, home first, one a line.
solution() { sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/$1.xml"; }
# Plays the whole solution of puzzle $1, on screen from its home stance,
# move by move with the real pointer.
play_solution() {
  local stances i
  mapfile -t stances < <(solution "$1")
  [ "${#stances[@]}" -ge 2 ] || fail "cannot read the solution of $1"
  for i in $(seq 1 $((${#stances[@]} - 1))); do
    step "${stances[$((i - 1))]}" "${stances[$i]}" || fail "move $i of the solution of $1 made no move"
  done
}

# The window is taken from the player for a moment and given back: the game
# saves where it is on losing focus (a new file in place of the old), which
# lets a test read it unseen. Needs start_playing's frames. With a count $1
# the window is hidden up to that many times within the same 30 s, with some
# play between, for moments when the game may not hear it being hidden.
# From a puzzle, Escape turns to the in-game menu, and its "Back to the
# pond", at window pixel $1 $2, to the grid.
back_to_pond() {
  # Keys go where the pointer is (no window manager gives focus).
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool key Escape
  wait_for_page middle "Escape did not turn to the in-game menu"
  wait_still $(middle_box)
  tap_off_page middle "$1" "$2" 10 "\"Back to the pond\" did not lead to the grid"
}

saved_now() {
  local before hides=${1:-1} end
  before=$(stat -c '%i %y' "$home/preferences.xml" 2>/dev/null)
  waiting_for="the game to save when its window was hidden"
  for _ in $(seq "$hides"); do
    "$helper" unmap "$window" || fail "cannot hide the window"
    end=$((SECONDS + 30 / hides))
    while [ "$SECONDS" -lt "$end" ]; do
      in_time
      [ "$(stat -c '%i %y' "$home/preferences.xml" 2>/dev/null)" != "$before" ] && break
      sleep 0.1
    done
    "$helper" map "$window" || fail "cannot show the window"
    [ "$(stat -c '%i %y' "$home/preferences.xml" 2>/dev/null)" != "$before" ] && break
    # A hidden game stands still: it plays on a little before the next try.
    [ "$hides" -gt 1 ] && wait_frames 20 "the game drew nothing once its window was shown again"
  done
  [ "$(stat -c '%i %y' "$home/preferences.xml" 2>/dev/null)" != "$before" ] ||
    fail "the game saved nothing when its window was hidden"
  wait_frames 2 "the game drew nothing once its window was shown again"
}
saved() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" "$home/preferences.xml" | head -1; }
