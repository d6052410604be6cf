#!/usr/bin/env bash
# The whole game on copies of its data with one kind of document damaged at a
# time: started, clicked and given keys, then ended with SIGTERM. No case may
# crash, abort (the sanitizers of the test build) or hang; a document that
# cannot be read is named in exactly one line on stderr; rules, game.xml, the
# move table and the frog species the puzzles need stop the game (status 1,
# one line).
#
# Every document through its real loader meets every byte damage in the unit
# tests (tests/Fuzz/DamagedDataTest.cpp). Here, by default, the cases of the
# table below: every kind of damage, the kinds without a loader fuzz target
# (game, texts, materials, cursor) more often, and every fatal path; each
# case costs a start of the sanitizer build. With the argument "all" every
# kind meets every damage (bench/damaged_matrix.sh); a pattern after it (an
# extended regular expression) keeps the cases whose row matches. Cases run
# side by side, each on an X server of its own.
#   damaged_data.sh <game> <build> [all [pattern]]
set -u
exe="$1"
build="$2"
helper="$build/tests/x11_helper"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$helper" ] || { echo "FAIL: no $helper"; exit 1; }

# The cases, one a row: kind|file(s) under data|damage|expected|what the
# line says.
#   damage: cut (the first half kept), random (up to 4 KB of random bytes),
#     empty, directory, nested (10,000 levels), huge (a 1 MB attribute), or a
#     text put in place of every number (1e308, -2147483649, nan, -0, 0x10).
#   expected: "line" (the game goes on; one line, naming the file), "fatal"
#     (status 1 and one line "frogpond: cannot start: ..." naming it), "none"
#     (the damage leaves numbers the code takes: not a word).
#   what the line says: an extended regular expression that the line must
#     match; "-" for what the damage itself calls for (reason_of).
# Documents read only when their screen opens (the in-game menu's pane, the
# daisy, the sliders, the tutorial) are met once the drive opens it.
table='
game|game.xml|cut|fatal|-
game|game.xml|directory|fatal|-
game|game.xml|random|fatal|not XML
texts|text.xml|empty|line|-
texts|text.xml|directory|line|-
materials|materials.xml|random|line|-
materials|materials.xml|0x10|line|-
cursor|cursor.xml|nested|line|-
cursor|cursor.xml|1e308|line|-
cursor|cursor.xml|nan|line|-
particles|particles.xml|nested|line|-
particles|particles.xml|-0|none|-
ponds|pond/menu.xml|cut|fatal|-
ponds|pond/menu.xml|1e308|line|-
species|species/green.xml|random|fatal|not XML
species|species/green.xml|1e308|fatal|"1e308", outside
puzzles|puzzle/puzzle1000.xml|empty|line|-
puzzles|puzzle/puzzle1000.xml|huge|line|-
start pane|ui/start.xml|-2147483649|line|-
petals|petals.xml|-2147483649|line|-
keyboard|keyboard.xml|cut|line|-
fonts|fonts/sans.fnt|random|line|-
textures|textures/border.png|cut|line|-
buttons|buttons.xml|0x10|line|-
tutorials|tutorial/puzzle1000.xml|cut|line|-
tutorials|tutorial/puzzle1000.xml|directory|line|-
ingame pane|ui/ingame.xml|directory|line|-
ingame pane|ui/ingame.xml|nan|line|-
sliders|sliders.xml|directory|line|-
daisy|daisy.xml|directory|line|-
daisy|daisy.xml|random|line|-
daisy|daisy.xml|1e308|line|-
rules|rules.xml|random|fatal|-
rules|rules.xml|directory|fatal|-
rules|rules.xml|nan|fatal|-
rules|rules.xml|1e308|fatal|-
rules|rules.xml|0x10|fatal|-
rules|rules.xml|-2147483649|fatal|-
move table|movemap.mvm movemap.xml|random|fatal|-
move table|movemap.xml movemap.mvm=gone|random|fatal|not XML
move table|movemap.xml movemap.mvm=gone|empty|fatal|empty
move table|movemap.xml movemap.mvm=gone|nan|fatal|holds no stances
move table|movemap.mvm|cut|line|movemap\.mvm: cut off; the move table is read from movemap\.xml
tutorials|tutorial/puzzle1000.xml|-2147483649|line|-
music|sounds/music-pond.wav|cut|line|-
puzzles|puzzle/puzzle1000.xml|directory|line|-
sounds|sounds/audio.xml|0x10|line|-
sliders|sliders.xml|1e308|line|-
options pane|ui/options.xml|nan|line|-
'
# Every kind the full matrix meets with every damage: kind|file|expected of
# a byte damage|expected of a number damage|expected of -0, a number that
# only some of the code cannot take ("skip": the file holds no numbers a
# loader reads as such, being binary).
kinds='
game|game.xml|fatal|none|none
texts|text.xml|line|none|none
materials|materials.xml|line|line|none
cursor|cursor.xml|line|line|none
particles|particles.xml|line|line|none
ponds|pond/menu.xml|fatal|line|fatal
species|species/green.xml|fatal|fatal|fatal
puzzles|puzzle/puzzle1000.xml|line|line|line
tutorials|tutorial/puzzle1000.xml|line|line|none
start pane|ui/start.xml|line|line|none
statcard pane|ui/statcard.xml|line|line|none
ingame pane|ui/ingame.xml|line|line|none
options pane|ui/options.xml|line|line|none
buttons|buttons.xml|fatal|line|fatal
sliders|sliders.xml|line|line|none
daisy|daisy.xml|line|line|none
petals|petals.xml|line|line|none
keyboard|keyboard.xml|line|none|none
sounds|sounds/audio.xml|line|line|line
fonts|fonts/sans.fnt|line|line|line
textures|textures/border.png|line|skip|skip
rules|rules.xml|fatal|fatal|none
move table|movemap.mvm movemap.xml|fatal|skip|skip
'
damages="cut random empty directory nested huge 1e308 -2147483649 nan -0 0x10"

# What a line must say of a damage: the reason as the loaders give it, or for
# a number the value quoted and why it was refused.
reason_of() {
  case "$1" in
    cut) echo "cut off" ;;
    random) echo "cut off|not XML|holds no|more than one top-level element|too long|well-formed|not a|outside|neither" ;;
    empty) echo "empty" ;;
    directory) echo "not a file" ;;
    nested) echo "nested too deep" ;;
    huge) echo "too long" ;;
    *) echo "\"[^\"]*$1[^\"]*\".*(not a|outside|neither true nor false)" ;;
  esac
}

cases=()
if [ "${3:-}" = all ]; then
  while IFS='|' read -r kind doc bytes numbers zero; do
    [ -n "$kind" ] || continue
    for damage in $damages; do
      reason=-
      case "$damage" in
        cut|random|empty|directory|nested|huge) e="$bytes" ;;
        -0) e="$zero" ;;
        *) e="$numbers" ;;
      esac
      # Text put into a binary file is just more bytes it cannot read.
      [ "$numbers" = skip ] && case "$damage" in nested|huge) reason=$(reason_of random) ;; esac
      # A move table of bytes that are not its format still has the other
      # source: only the damages that spoil both are fatal.
      [ "$kind" = "move table" ] && case "$damage" in random|directory) ;; *) continue ;; esac
      [ "$e" = skip ] && continue
      cases+=("$kind|$doc|$damage|$e|$reason")
    done
  done <<<"$kinds"
else
  while IFS= read -r row; do
    [ -n "$row" ] && cases+=("$row")
  done <<<"$table"
fi

if [ -n "${4:-}" ]; then
  kept=()
  for entry in "${cases[@]}"; do
    [[ "$entry" =~ $4 ]] && kept+=("$entry")
  done
  cases=("${kept[@]}")
fi

damage_file() {
  local file="$1" damage="$2" size
  case "$damage" in
    cut) size=$(stat -c %s "$file"); head -c $((size / 2)) "$file" >"$file.new" && mv "$file.new" "$file" ;;
    # The same bytes every run, so that a failure can be had again.
    random) LC_ALL=C awk -v n="$(stat -c %s "$file")" 'BEGIN { srand(31); if (n > 4096) n = 4096
              for (i = 0; i < n; i++) printf "%c", 1 + int(rand() * 255) }' >"$file.new" && mv "$file.new" "$file" ;;
    empty) : >"$file" ;;
    directory) rm -f "$file" && mkdir "$file" ;;
    gone) rm -rf "$file" ;;
    nested) awk 'BEGIN { printf "<doc>"; for (i = 0; i < 10000; i++) printf "<a>"; for (i = 0; i < 10000; i++) printf "</a>"; print "</doc>" }' >"$file" ;;
    # A megabyte-long attribute on the first element that is not a
    # declaration or a comment.
    huge) LC_ALL=C awk 'BEGIN { big = "x"; while (length(big) < 1048576) big = big big }
               !done && sub(/<[A-Za-z_][^ \t>\/]*/, "& huge=\"" big "\"") { done = 1 } { print }' \
            "$file" >"$file.new" && mv "$file.new" "$file" ;;
    # Numbers standing alone, not the digits of a name ("stick-1").
    *) sed -E -i "s/(^|[^A-Za-z_0-9.-])-?[0-9]+(\.[0-9]+)?/\1$damage/g" "$file" ;;
  esac
}

# Runs one case in its own directory; writes "ok ..." or "FAIL ..." to $dir/result.
run_case() {
  local n="$1" kind doc damage expect reason dir display xserver pid status=0 lines
  IFS='|' read -r kind doc damage expect reason <<<"${cases[$n]}"
  dir="$work/$n"
  mkdir -p "$dir"
  cp -r "$build/data" "$dir/data"
  # The first puzzle's tutorial holds the pointer while it shows: only the
  # tutorial's own cases keep it.
  [ "$kind" = tutorials ] || rm -rf "$dir/data/tutorial"
  # A file written "name=damage" takes that damage instead of the row's
  # ("gone" removes it).
  for f in $doc; do
    if [ "${f#*=}" != "$f" ]; then damage_file "$dir/data/${f%%=*}" "${f#*=}"; else damage_file "$dir/data/$f" "$damage"; fi
  done
  doc="${doc%%=*}"
  result() { echo "$1 [$kind: $doc $damage] $2" >"$dir/result"; }
  # Until the game has drawn `n` more frames and `s` seconds have passed,
  # or ended; a minute at most, by the clock. The game's clock steps 0.1 s a
  # frame at most, so a page turn (0.7 s) and a pane's entrance (0.6 s) are
  # over after fifteen frames however slow they come.
  wait_frames() {
    local n="$1" from until=$((SECONDS + 60)) after=$((SECONDS + $2))
    from=$(grep -c "^frogpond-timing: frame" "$dir/err" 2>/dev/null)
    while [ "$SECONDS" -lt "$until" ] && kill -0 "$pid" 2>/dev/null; do
      [ "$SECONDS" -ge "$after" ] && [ "$(grep -c "^frogpond-timing: frame" "$dir/err")" -ge $((from + n)) ] && break
      sleep 0.1
    done
  }

  mkfifo "$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$dir/displayfd" 2>/dev/null &
  xserver=$!
  read -r -t 30 display <"$dir/displayfd" || { result FAIL "no X server"; kill "$xserver"; return; }
  export DISPLAY=":$display"

  FROGPOND_HOME="$dir" FROGPOND_TIMING=1 timeout -s KILL 180 "$exe" position=0,0 >/dev/null 2>"$dir/err" &
  pid=$!
  # Until the first puzzle stands alone on the screen (some documents are
  # read only then), or the end of a refused start; a minute past the loop's
  # first frame at most, for damage that keeps the puzzle away; 150 s in all.
  local until=$((SECONDS + 150)) looped=""
  while [ "$SECONDS" -lt "$until" ] && kill -0 "$pid" 2>/dev/null; do
    grep -q "^frogpond-timing: puzzle-frame" "$dir/err" 2>/dev/null && break
    [ -z "$looped" ] && grep -q "^frogpond-timing: loop-frame" "$dir/err" 2>/dev/null && looped=$((SECONDS + 60))
    [ -n "$looped" ] && [ "$SECONDS" -ge "$looped" ] && break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    # The screens that read their documents when they open: the in-game
    # menu (its pane and the daisy) with Escape, left by its first button;
    # the options (the sliders) by the button in the lower right corner.
    # Then a click on the board and a few keys; then the end. The places
    # are those of the window on this screen size.
    xdotool key Escape 2>/dev/null
    wait_frames 15 2
    xdotool mousemove 306 344 click 1 2>/dev/null
    wait_frames 15 2
    xdotool mousemove 517 826 click 1 2>/dev/null
    wait_frames 4 1
    xdotool mousemove 200 400 click 1 key space Right z 2>/dev/null
    wait_frames 4 0
    kill -TERM "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  kill "$xserver" 2>/dev/null
  grep -v "^frogpond-timing: " "$dir/err" >"$dir/said"

  if grep -q "runtime error\|AddressSanitizer\|LeakSanitizer\|Segmentation\|Aborted" "$dir/said"; then
    result FAIL "the sanitizers spoke: $(grep -m1 "runtime error\|Sanitizer" "$dir/said")"; return
  fi
  lines=$(wc -l <"$dir/said")
  # Settings out of range are brought to what the device takes: it opens.
  if [ "$kind" = sounds ] && grep -q "audio device did not open" "$dir/said"; then
    result FAIL "the audio device did not open: $(head -5 "$dir/said")"; return
  fi
  # The line must name the file and say what was done to it.
  [ "$reason" = - ] && reason=$(reason_of "$damage")
  said_right() { grep -F "${doc%% *}" "$dir/said" | grep -q -E "$reason"; }
  case "$expect" in
    fatal)
      [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "^frogpond: cannot start: " "$dir/said" && said_right \
        || { result FAIL "expected status 1 and one line naming it with /$reason/, got $status: $(head -3 "$dir/said")"; return; }
      result ok "$(cat "$dir/said")"; return ;;
  esac
  # SIGTERM is a request to quit: the game ends as when its window closes.
  [ "$status" -eq 0 ] || { result FAIL "status $status: $(head -3 "$dir/said")"; return; }
  case "$expect" in
    line)
      [ "$lines" -eq 1 ] && said_right \
        || { result FAIL "expected one line naming it with /$reason/, got $lines: $(head -5 "$dir/said")"; return; } ;;
    none)
      [ "$lines" -eq 0 ] || { result FAIL "expected no line, got $lines: $(head -5 "$dir/said")"; return; } ;;
  esac
  result ok "$lines line(s) $(head -1 "$dir/said")"
}

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
for n in "${!cases[@]}"; do
  run_case "$n" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
done
wait

failed=0
for n in "${!cases[@]}"; do
  if [ -f "$work/$n/result" ]; then
    cat "$work/$n/result"
    grep -q "^FAIL" "$work/$n/result" && failed=$((failed + 1))
  else
    echo "FAIL [${cases[$n]}] no result"; failed=$((failed + 1))
  fi
done
echo "${#cases[@]} cases, $failed failed"
[ "$failed" -eq 0 ]
