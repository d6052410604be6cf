# What the tests that play the game with real art share; sourced after
# common.bash, once the game's window is known ($window, $width, $height).
# Not a test itself, hence not *.sh.
#
# The checks look at what a player must see without holding to the colours
# of the art: a part of the screen that changed between two looks, a pale
# page over the middle of the screen, the frame's clear colour where the pond
# should be.

# Screenshots of each step, as PPM, kept where FROG_SHOTS says (for a person
# to look at) or with the run's other files.
shots="${FROG_SHOTS:-$home/shots}"
mkdir -p "$shots"
shot() { "$helper" shot "$window" "$shots/$1.ppm" || fail "cannot take the screenshot $1"; }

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
# Waits (20 s at most) until a pale page covers a third of the box
# named by $1 (middle or lower); fails with $2 if none comes.
wait_for_page() {
  local b
  b=$("$1_box")
  for _ in $(seq 100); do
    [ "$(pale $b)" -gt $(($(area $b) / 3)) ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $2"
    sleep 0.2
  done
  fail "$2"
}
# Waits (20 s at most) until no page covers that box.
wait_for_no_page() {
  local b
  b=$("$1_box")
  for _ in $(seq 100); do
    [ "$(pale $b)" -lt $(($(area $b) / 8)) ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $2"
    sleep 0.2
  done
  fail "$2"
}
# A tutorial's page in the lower band, read and tapped away.
tutorial_page() {
  wait_for_page lower "$1: no tutorial page showed"
  shot "$2"
  sleep 0.9
  tap $((width / 2)) $((height - 2 * $(unit)))
  wait_for_no_page lower "$1: the tutorial's page did not go with a tap"
  sleep 0.5
}

tap() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.08
  xdotool mouseup 1
}
# A quick stroke across the screen, which the game reads as a swipe.
swipe() {
  local i
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  for i in $(seq 1 12); do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * i / 12)) "$2"
    sleep 0.01
  done
  xdotool mouseup 1
}
# A finger drawn from one point to another in 15 steps.
stroke() {
  local i
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.1
  for i in $(seq 1 15); do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * i / 15)) $(($2 + ($4 - $2) * i / 15))
    sleep 0.03
  done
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
# Drags the foot that the step from stance $1 to $2 moves, and waits for it
# to land.
step() {
  local f x0 y0 x1 y1
  f=$(foot_between "$1" "$2")
  [ "$f" -ge 0 ] || fail "no foot moves from $1 to $2"
  read -r x0 y0 < <(pixel_of $(cell_of "$1" "$f"))
  read -r x1 y1 < <(pixel_of $(cell_of "$2" "$f"))
  stroke "$x0" "$y0" "$x1" "$y1"
  sleep 1.2
}
# The solution stances of a puzzle, home first, one a line.
solution() { sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$home/data/puzzle/$1.xml"; }

# The window is taken from the player for a moment and given back: the game
# saves where it is on losing focus, which lets a test read it unseen.
saved_now() {
  "$helper" unmap "$window" || fail "cannot hide the window"
  sleep 0.8
  "$helper" map "$window" || fail "cannot show the window"
  sleep 0.8
}
saved() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" "$home/preferences.xml" | head -1; }
