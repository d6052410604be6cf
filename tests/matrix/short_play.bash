# The short play each damaged-data case is given (damaged_data.sh): what a
# player needs of the game, looked at in its window. Sourced by the matrix
# once; a case calls short_play with $dir (its home, the game's stderr in
# $dir/err), $pid and the X server of its own in DISPLAY. Not a test itself,
# hence not *.sh.
#
#   - the first puzzle shows its knobs, and a foot dragged along the next
#     step of its solution makes the move (the game saves the moves after
#     each one): the first step, or the second where the case keeps the
#     tutorial, whose pages go with a tap and whose finger makes the first;
#   - Escape opens a page (the in-game menu) whose "Back to the pond" leads
#     on, or takes the menu's own way out when it cannot be shown;
#   - the grid's tenth pad opens its puzzle: its card comes, and the card's
#     play button turns to the puzzle (or, with no card, the tap itself),
#     whose knobs show (the puzzle is loaded, and saved as the current
#     one, behind the card already).
# On the way, on the grid, it opens the options by the corner button and
# closes an options page that came with Escape (its sliders are read then),
# and it ends with a few keys, as the matrix's drive always did. Every wait follows the
# game's frames, however slowly a loaded machine lets it draw.

# The knobs of a puzzle (data/puzzle/$1.xml as built) that no foot of the
# frog's home stance covers (two and a half cells clear), as "x y" a line.
clear_knobs() {
  local file="$build/data/puzzle/$1.xml" home
  home=$(sed -n 's|.*<home pose="\([0-7]\{8\}\)".*|\1|p' "$file")
  # A stance prints y and x of foot 3 first.
  sed -n 's|.*<knob position="\([0-9]*\),\([0-9]*\)".*|\1 \2|p' "$file" |
    awk -v pose="$home" '{ clear = 1
      for (k = 0; k < 4; k++) { fy = substr(pose, 7 - 2 * k, 1); fx = substr(pose, 8 - 2 * k, 1)
        if (($1 - fx) ^ 2 + ($2 - fy) ^ 2 < 6.25) clear = 0 }
      if (clear) print }' | head -8
}
# The first puzzle's solution, home first, one stance a line.
mapfile -t play_stances < <(sed -n 's|.*<step pose="\([0-7]\{8\}\)".*|\1|p' "$build/data/puzzle/puzzle1000.xml")
# The cells a foot moves from and to between two stances one step apart, as
# "x y x y" (a stance prints y and x of foot 3 first).
move_cells() {
  local k
  for k in 0 1 2 3; do
    [ "${1:$((6 - 2 * k)):2}" != "${2:$((6 - 2 * k)):2}" ] &&
      echo "${1:$((7 - 2 * k)):1} ${1:$((6 - 2 * k)):1} ${2:$((7 - 2 * k)):1} ${2:$((6 - 2 * k)):1}"
  done
}
# The knobs looked at on the first puzzle and on the grid's tenth pad's.
play_knobs=$(clear_knobs puzzle1000)
pad_knobs=$(clear_knobs puzzle1009)
[ "${#play_stances[@]}" -ge 3 ] && [ "$(wc -l <<<"$play_knobs")" -ge 4 ] &&
  [ "$(wc -l <<<"$pad_knobs")" -ge 4 ] ||
  { echo "FAIL: cannot read the stances and knobs of puzzle1000 and puzzle1009 in $build/data"; exit 1; }

# Board cells to window pixels: the view shows the cells -1.5..8.5 across
# and -4..11 down, widened or heightened to the window's shape about its
# centre (as tests/program/common.bash has it). Prints "x y".
play_pixel() {
  awk -v w="$width" -v h="$height" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 10; if (h / 15 < s) s = h / 15;
    printf "%d %d\n", (w - 10 * s) / 2 + (cx + 1.5) * s, (h - 15 * s) / 2 + (cy + 4) * s }'
}
play_frames() { grep -c "^frogpond-timing: frame" "$dir/err"; }
# Tries the check in the arguments after the first two until it holds: over
# $1 frames of the game and $2 seconds at least, a minute at most.
holds_within() {
  local frames="$1" after=$((SECONDS + $2)) until=$((SECONDS + 60)) from
  shift 2
  from=$(play_frames)
  while kill -0 "$pid" 2>/dev/null; do
    "$@" && return 0
    [ "$SECONDS" -ge "$until" ] && return 1
    [ "$SECONDS" -ge "$after" ] && [ "$(play_frames)" -ge $((from + frames)) ] && return 1
    sleep 0.2
  done
  return 1
}
# The game's frames go on for $1 more, and $2 seconds (a minute at most):
# its clock steps 0.1 s a frame at most, so that as many tenths of a second
# pass on it however slowly the frames come.
play_wait() { holds_within "$1" "${2:-0}" false || true; }

# A pale page (paper, a card) over a box of the window, $1 ("x0 y0 x1 y1":
# $middle, where menus and cards show, or $lower, the tutorial's band):
# over a third of the box, or (gone) under an eighth of it, in two looks a
# few frames apart, for a page that hands over to the next shows none for a
# frame.
pale_in() { "$helper" count "$window" $1 f0f0e0 60 2>/dev/null || echo 0; }
area_of() { local b=($1); echo $(((b[2] - b[0]) * (b[3] - b[1]))); }
page_up() { [ "$(pale_in "$1")" -gt $(($(area_of "$1") / 3)) ]; }
page_gone() {
  [ "$(pale_in "$1")" -lt $(($(area_of "$1") / 8)) ] && play_wait 3 && [ "$(pale_in "$1")" -lt $(($(area_of "$1") / 8)) ]
}
# The page over that box has come to rest (a turning page, a card that pops
# in, hears no tap): under a twentieth of the box's pixels change over two
# frames.
page_at_rest() {
  "$helper" changed "$window" $1 "$dir/look" >/dev/null 2>&1
  play_wait 2
  [ "$("$helper" changed "$window" $1 "$dir/look" 2>/dev/null || area_of "$1")" -lt $(($(area_of "$1") / 20)) ]
}
# The knobs show: a knob's middle is clearly brighter than the leaf between
# it and the next, at half of the knobs given at least (the fly may sit on
# one). $1 holds the pixels to look at, a knob's and its leaf's by turns.
knobs_shown() {
  "$helper" pixels "$window" $1 2>/dev/null | awk '
    function hex(t) { return 16 * index("0123456789abcdef", substr(t, 1, 1)) + index("0123456789abcdef", substr(t, 2, 1)) - 17 }
    function lightness(c) { c = tolower(c); return hex(substr(c, 1, 2)) + hex(substr(c, 3, 2)) + hex(substr(c, 5, 2)) }
    NR % 2 { knob = lightness($1); next }
    knob - lightness($1) > 90 { lit++ }
    END { exit !(NR >= 2 && 4 * lit >= NR) }'
}
# The pixels knobs_shown looks at for the knobs ("x y" a line) in $1.
knob_points() { while read -r x y; do play_pixel "$x" "$y"; play_pixel "$x.5" "$y.5"; done <<<"$1"; }
saved_as() { grep -q " $1=\"$2\"" "$dir/preferences.xml" 2>/dev/null; }

play_tap() { xdotool mousemove --window "$window" "$1" "$2" sleep 0.15 mousedown 1 sleep 0.08 mouseup 1 2>/dev/null; }
# A finger drawn from one point to another in 15 steps.
play_stroke() {
  local i path=()
  for i in $(seq 1 15); do
    path+=(mousemove --window "$window" $(($1 + ($3 - $1) * i / 15)) $(($2 + ($4 - $2) * i / 15)) sleep 0.03)
  done
  xdotool mousemove --window "$window" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 "${path[@]}" sleep 0.2 mouseup 1 2>/dev/null
}
# Taps $2 $3 until the page over the box $1 goes, three times at most.
tap_page_away() {
  local try
  for try in 1 2 3; do
    play_note "tap $try"
    play_tap "$2" "$3"
    holds_within 20 2 page_gone "$1" && return 0
  done
  return 1
}

# Notes a step of the play in $dir/play, with the time and the frames.
# Kept (FROG_MATRIX_KEEP), each note has a screenshot of its own.
play_note() {
  local notes
  notes=$(cat "$dir/play" 2>/dev/null | wc -l)
  echo "${EPOCHREALTIME} s, frame $(play_frames): $*" >>"$dir/play"
  [ -z "${FROG_MATRIX_KEEP:-}" ] || [ -z "${window:-}" ] || "$helper" shot "$window" "$dir/play-$notes.ppm" 2>/dev/null
}

# Plays; leaves in $broken the first thing the player could not do, or
# nothing. A step that breaks does not end the play: the steps after it
# still open the screens whose documents are read only then.
short_play() {
  local w size x y fx fy tx ty lx ly px py gx gy try unit middle lower history moves
  broken=""
  broke() { play_note "broken: $1"; [ -n "$broken" ] || broken="$1"; }
  # The game's window: the only one on this server that is not the screen.
  window=""
  for w in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
    size=$("$helper" size "$w" 2>/dev/null) && [ "$size" != "$screen" ] && { window=$w; break; }
  done
  [ -n "$window" ] || { broken="no window"; return; }
  width=${size%x*}
  height=${size#*x}
  unit=$((width / 10 < height / 15 ? width / 10 : height / 15))
  middle="$((width / 4)) $((height * 2 / 5)) $((width * 3 / 4)) $((height * 3 / 5))"
  lower="$((width / 4)) $((height - 12 * unit / 5)) $((width * 3 / 4)) $((height - 6 * unit / 5))"
  local play_points pad_points
  play_points=$(knob_points "$play_knobs")
  pad_points=$(knob_points "$pad_knobs")
  # Keys go where the pointer is (no window manager gives focus): it rests
  # on the frame, off the board and every button.
  read -r x y < <(play_pixel -1.2 10.6)
  xdotool mousemove --window "$window" "$x" "$y" 2>/dev/null

  # The first puzzle's tutorial, where a case keeps it: its pages in the
  # lower band go with a tap, and its finger makes the solution's first hop,
  # which the game keeps as a move (the last page comes once it is made).
  # The greeting is up at once, the next page within the finger's five
  # seconds of the game's clock, and none after the page that follows the
  # hop.
  play_note "the puzzle stands alone"
  history="${play_stances[0]}"
  if [ -e "$dir/data/tutorial" ] && holds_within 10 1 page_up "$lower"; then
    for try in 1 2 3 4; do
      play_note "a page of the tutorial"
      holds_within 20 2 page_at_rest "$lower"
      tap_page_away "$lower" $((width / 2)) $((height - 2 * unit)) || { broke "the tutorial's page did not go"; break; }
      if saved_as currenthistory "${play_stances[0]},${play_stances[1]}"; then
        holds_within 30 3 page_up "$lower" || break
      else
        holds_within 200 8 page_up "$lower" || break
      fi
    done
    holds_within 30 3 saved_as currenthistory "${play_stances[0]},${play_stances[1]}" &&
      history="${play_stances[0]},${play_stances[1]}"
  fi
  holds_within 20 2 knobs_shown "$play_points" || broke "the first puzzle shows no knobs"
  play_note "the drag"
  moves=$(tr ',' '\n' <<<"$history" | wc -l)
  read -r fx fy tx ty < <(move_cells "${play_stances[moves - 1]}" "${play_stances[moves]}")
  history="$history,${play_stances[moves]}"
  read -r fx fy < <(play_pixel "$fx" "$fy")
  read -r tx ty < <(play_pixel "$tx" "$ty")
  for try in 1 2; do
    play_stroke "$fx" "$fy" "$tx" "$ty"
    holds_within 20 2 saved_as currenthistory "$history" && break
  done
  saved_as currenthistory "$history" || broke "no foot could be dragged"

  # The in-game menu's "Back to the pond", the grid's tenth pad and the play
  # button of its card, as data/ui and data/pond/menu.xml place them.
  play_note "Escape"
  read -r lx ly < <(play_pixel 3.5 4.1)
  read -r px py < <(play_pixel 4.225 -0.05)
  read -r gx gy < <(play_pixel 3.9 5.5)
  xdotool mousemove --window "$window" "$lx" "$ly" key Escape 2>/dev/null
  local menu=""
  if holds_within 20 2 page_up "$middle"; then
    menu=1
    play_note "the menu"
    holds_within 20 2 page_at_rest "$middle"
    tap_page_away "$middle" "$lx" "$ly" || broke "the page Escape opened had no way back"
  fi

  # The options, opened over the grid, which draws faster than a puzzle:
  # Escape closes them. A pane that shows nothing and holds the grid keeps
  # the pad below from opening.
  play_note "the options"
  read -r x y < <(play_pixel 6.9 9.4)
  play_tap "$x" "$y"
  if holds_within 20 2 page_up "$middle"; then
    holds_within 20 2 page_at_rest "$middle"
    xdotool mousemove --window "$window" "$lx" "$ly" key Escape 2>/dev/null
    holds_within 20 2 page_gone "$middle" || broke "Escape did not close the options"
    # The grid hears no tap while the pane still goes.
    play_wait 8 1
  fi

  play_note "the grid"
  for try in 1 2 3; do
    play_tap "$px" "$py"
    if holds_within 20 2 page_up "$middle"; then
      holds_within 20 2 page_at_rest "$middle"
      tap_page_away "$middle" "$gx" "$gy" || { broke "the puzzle's card had no way on"; break; }
    fi
    holds_within 20 2 knobs_shown "$pad_points" && break
  done
  # Where Escape showed no page, either it took the menu's way out to the
  # grid, or nothing a player can use came.
  if ! knobs_shown "$pad_points"; then
    if [ -n "$menu" ]; then broke "no pad of the grid opened its puzzle"
    else broke "Escape led neither to a page nor to a grid whose pads open"; fi
  fi

  play_note "the keys"
  read -r x y < <(play_pixel 1.2 3.3)
  xdotool mousemove --window "$window" "$x" "$y" click 1 key space Right z 2>/dev/null
  play_wait 4
  play_note "done"
}
