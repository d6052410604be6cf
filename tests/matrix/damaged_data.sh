#!/usr/bin/env bash
# The whole game on copies of its data with one kind of document damaged at a
# time: started, given a short play (short_play.bash) and a few keys, then
# ended with SIGTERM. No case may crash, abort (the sanitizers of the test
# build) or hang; a document that cannot be read is named in exactly one line
# on stderr; rules, game.xml, the move table, the frog species the puzzles
# need and a grid that cannot offer a pad stop the game (status 1, one line).
# A case that says nothing must leave the game playable: the short play
# passes. One that says its line and still leaves the play broken passes,
# counted as "unusable with a line".
#
# Every document through its real loader meets every byte damage in the unit
# tests (tests/Fuzz/DamagedDataTest.cpp). Here, by default, the cases of the
# table below: every kind of damage, the kinds without a loader fuzz target
# (game, texts, materials, cursor) more often, every fatal path, and the
# numbers and colours that once left the game unusable without a word; each
# case costs a start of the sanitizer build. With the argument "all" every
# kind meets every damage, and each place a number stands is set alone to 0
# and to -0 (bench/damaged_matrix.sh). A pattern after it (an extended
# regular expression, "." for all) keeps the cases whose row matches; a
# share "K/N" after that keeps every Nth case from the Kth, so that a table
# can run as N tests side by side. Cases run side by side, each on an X
# server of its own: FROG_MATRIX_JOBS at once (by default the processors,
# four at most).
#   damaged_data.sh <game> <build> [table|all [pattern [K/N]]]
set -u
exe="$1"
build="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The X11 client that reads the window (FROG_X11_HELPER where the build has
# none).
helper="${FROG_X11_HELPER:-$build/tests/x11_helper}"
work="$(mktemp -d)"
# FROG_MATRIX_KEEP=1 keeps the cases' homes, with what each game said and
# the steps of its play, and names the folder.
if [ -n "${FROG_MATRIX_KEEP:-}" ]; then echo "the cases' homes are kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
[ -x "$helper" ] || { echo "FAIL: no $helper"; exit 1; }
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing (scripts/setup installs it)"; exit 1; }
screen=1024x1024
. "$here/short_play.bash"

# The cases, one a row: kind|file(s) under data|damage|expected|what the
# line says.
#   damage: intact (no damage: the play itself is checked), cut (the
#     first half kept), random (up to 4 KB of random bytes), empty,
#     directory, nested (10,000 levels), huge (a 1 MB attribute), closetag
#     (the first closing tag misnamed), nulpage (a font's page name begun
#     with NUL bytes); a text put in place of every number (1e308,
#     -2147483649, nan, -0, 0x10), "zero" for 0; "colour" followed by a
#     malformed "#" colour ("colour#1234") put in place of every colour;
#     ELEMENT@ATTRIBUTE=TEXT the attribute of every such element set to
#     TEXT ("@*" every number of the element, ":N" the N-th number of that
#     attribute in its first element alone; see document_damage.pl).
#   expected: "line" (the game goes on; one line, naming the file), "fatal"
#     (status 1 and one line "frogpond: cannot start: ..." naming it),
#     "said" (either), "none" (not a word), "any" (any of these: a value
#     the code may take or refuse).
#   what the line says: an extended regular expression that the line must
#     match; "-" for what the damage itself calls for (reason_of).
# Documents read only when their screen opens (the in-game menu's pane, the
# daisy, the sliders, a pad's card) are met once the play opens it; the win
# page, which the short play never reaches, is met damaged in
# tests/program/damaged_pages_lead_on.sh.
table='
intact|game.xml|intact|none|-
game|game.xml|cut|fatal|-
game|game.xml|directory|fatal|-
game|game.xml|random|fatal|not XML
texts|text.xml|empty|line|-
texts|text.xml|directory|line|-
materials|materials.xml|random|line|-
materials|materials.xml|0x10|line|-
materials|materials.xml|-0|line|-
cursor|cursor.xml|nested|line|-
cursor|cursor.xml|1e308|line|-
cursor|cursor.xml|nan|line|-
cursor|cursor.xml|-0|line|-
cursor|cursor.xml|closetag|line|-
particles|particles.xml|nested|line|-
particles|particles.xml|-0|none|-
ponds|pond/menu.xml|cut|fatal|-
ponds|pond/menu.xml|directory|fatal|-
ponds|pond/menu.xml|1e308|line|-
ponds|pond/menu.xml|-0|line|-
pond chapter|pond/chapter1.xml|-0|line|-
pond chapter|pond/chapter1.xml|colour#|line|-
species|species/green.xml|random|fatal|not XML
species|species/green.xml|1e308|fatal|"1e308", outside
puzzles|puzzle/puzzle1000.xml|empty|line|-
puzzles|puzzle/puzzle1000.xml|huge|line|-
start pane|ui/start.xml|-2147483649|line|-
start pane|ui/start.xml|zero|line|-
statcard pane|ui/statcard.xml|-0|line|-
petals|petals.xml|-2147483649|line|-
keyboard|keyboard.xml|cut|line|-
fonts|fonts/sans.fnt|random|line|-
fonts|fonts/sans.fnt|nulpage|line|-
textures|textures/border.png|cut|line|-
buttons|buttons.xml|0x10|line|-
buttons|buttons.xml|random|fatal|-
buttons|buttons.xml|cut|fatal|-
buttons|buttons.xml|-0|line|-
tutorials|tutorial/puzzle1000.xml|cut|line|-
tutorials|tutorial/puzzle1000.xml|directory|line|-
ingame pane|ui/ingame.xml|directory|line|-
ingame pane|ui/ingame.xml|nan|line|-
ingame pane|ui/ingame.xml|-0|line|-
options pane|ui/options.xml|-0|line|-
puzzle card|ui/puzzle.xml|-0|line|-
puzzle card|ui/puzzle.xml|nan|line|-
sliders|sliders.xml|directory|line|-
sliders|sliders.xml|-0|line|-
daisy|daisy.xml|directory|line|-
daisy|daisy.xml|random|line|-
daisy|daisy.xml|1e308|line|-
daisy|daisy.xml|-0|line|-
daisy|daisy.xml|colour#1234|line|-
rules|rules.xml|random|fatal|-
rules|rules.xml|directory|fatal|-
rules|rules.xml|nan|fatal|-
rules|rules.xml|1e308|fatal|-
rules|rules.xml|0x10|fatal|-
rules|rules.xml|-2147483649|fatal|-
rules|rules.xml|-0|fatal|-
rules|rules.xml|interval@animation=0|fatal|-
rules|rules.xml|ui@criticalview=0,0,0,0|fatal|"criticalview" is "0", not above 0
rules|rules.xml|puzzle@*=0|fatal|-
rules|rules.xml|colour#12345G|fatal|-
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
# a byte damage|of a number damage|of every number -0 or 0|of a malformed
# colour ("skip": the file holds no numbers or colours a loader reads as
# such, being binary or holding none). Each number set alone to 0 or -0
# may be taken or refused ("any"): its range says. The win page is read
# only after a win, which the short play never reaches: whatever it holds,
# no line comes.
kinds='
game|game.xml|fatal|none|any|skip
texts|text.xml|line|none|any|skip
materials|materials.xml|line|line|line|skip
cursor|cursor.xml|line|line|line|skip
particles|particles.xml|line|line|any|skip
ponds|pond/menu.xml|fatal|said|said|said
pond chapter|pond/chapter1.xml|line|line|line|line
species|species/green.xml|fatal|fatal|fatal|skip
puzzles|puzzle/puzzle1000.xml|line|line|line|skip
tutorials|tutorial/puzzle1000.xml|line|line|any|line
start pane|ui/start.xml|line|line|any|line
statcard pane|ui/statcard.xml|line|line|line|line
ingame pane|ui/ingame.xml|line|line|line|line
options pane|ui/options.xml|line|line|line|line
wingame pane|ui/wingame.xml|any|any|any|any
puzzle card|ui/puzzle.xml|line|line|line|line
buttons|buttons.xml|fatal|said|said|said
sliders|sliders.xml|line|line|line|skip
daisy|daisy.xml|line|line|line|line
petals|petals.xml|line|line|any|skip
keyboard|keyboard.xml|line|none|any|skip
sounds|sounds/audio.xml|line|line|line|skip
fonts|fonts/sans.fnt|line|line|line|skip
textures|textures/border.png|line|skip|skip|skip
rules|rules.xml|fatal|fatal|fatal|fatal
move table|movemap.mvm movemap.xml|fatal|skip|skip|skip
'
damages="cut random empty directory nested huge closetag 1e308 -2147483649 nan 0x10 -0 zero"
colours="colour#12345G colour#1234 colour#"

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
    closetag) echo "well-formed|closing tag|does not match|mismatch" ;;
    nulpage) echo "page|control|NUL" ;;
    zero) echo "\"[^\"]*0[^\"]*\".*(not a|outside|of no|neither true nor false)" ;;
    colour*) echo "\"[^\"]*${1#colour}[^\"]*\".*not a colour" ;;
    *@*) echo "\"[^\"]*${1##*=}[^\"]*\".*(not a|outside|of no|neither true nor false)" ;;
    *) echo "\"[^\"]*$1[^\"]*\".*(not a|outside|of no|neither true nor false)" ;;
  esac
}

cases=()
if [ "${3:-table}" = all ]; then
  cases+=("intact|game.xml|intact|none|-")
  while IFS='|' read -r kind doc bytes numbers zero colour; do
    [ -n "$kind" ] || continue
    for damage in $damages $colours; do
      reason=-
      case "$damage" in
        cut|random|empty|directory|nested|huge|closetag) e="$bytes" ;;
        -0|zero) e="$zero" ;;
        colour*) e="$colour" ;;
        *) e="$numbers" ;;
      esac
      # Text put into a binary file is just more bytes it cannot read.
      [ "$numbers" = skip ] && case "$damage" in nested|huge) reason=$(reason_of random) ;; closetag) continue ;; esac
      # A move table of bytes that are not its format still has the other
      # source: only the damages that spoil both are fatal.
      [ "$kind" = "move table" ] && case "$damage" in random|directory) ;; *) continue ;; esac
      [ "$e" = skip ] && continue
      cases+=("$kind|$doc|$damage|$e|$reason")
    done
    [ "$kind" = fonts ] && cases+=("$kind|$doc|nulpage|$bytes|-")
    # Each place a number stands, set alone: once, not once for each time
    # it stands there (a font holds thousands of numbers in some twenty
    # places; the placement of each pad of a pond is one place).
    [ "$numbers" = skip ] && continue
    while read -r place; do
      cases+=("$kind|$doc|$place=0|any|-" "$kind|$doc|$place=-0|any|-")
    done < <(perl "$here/document_damage.pl" places "$build/data/$doc")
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
if [ -n "${5:-}" ]; then
  kept=()
  for n in "${!cases[@]}"; do
    [ $((n % ${5#*/})) -eq $((${5%/*} - 1)) ] && kept+=("${cases[$n]}")
  done
  cases=("${kept[@]}")
fi

damage_file() {
  local file="$1" damage="$2" size
  case "$damage" in
    intact) ;;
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
    closetag|nulpage) perl "$here/document_damage.pl" "$damage" "$file" ;;
    colour*) perl "$here/document_damage.pl" colour "$file" "${damage#colour}" ;;
    *@*) perl "$here/document_damage.pl" set "$file" "${damage%%=*}" "${damage#*=}" ;;
    zero) damage_file "$file" 0 ;;
    # Numbers standing alone, not the digits of a name ("stick-1").
    *) sed -E -i "s/(^|[^A-Za-z_0-9.-])-?[0-9]+(\.[0-9]+)?/\1$damage/g" "$file" ;;
  esac
}

# Runs one case in its own directory; writes its verdict to $dir/result:
# "ok" or "FAIL", what befell the game (crash, hang, fatal, silent,
# unusable-silent, unusable-line: "-" for none), the case and what was
# seen, each after a "|".
run_case() {
  local n="$1" kind doc damage expect reason dir display status lines tags="" broken="" killed=""
  local started=$SECONDS
  # Each case is a shell of its own: whatever ends it ends its game and
  # its X server too.
  pid=""
  xserver=""
  trap 'kill $pid $xserver 2>/dev/null' EXIT
  IFS='|' read -r kind doc damage expect reason <<<"${cases[$n]}"
  dir="$work/$n"
  mkdir -p "$dir"
  cp -r "$build/data" "$dir/data"
  # The first puzzle's tutorial holds the pointer while it shows: only the
  # tutorial's own cases keep it.
  [ "$kind" = tutorials ] || rm -rf "$dir/data/tutorial"
  result() { echo "$1|${tags:--}|[$kind: $doc $damage] $2 ($((SECONDS - started)) s)" >"$dir/result"; }
  # A file written "name=damage" takes that damage instead of the row's
  # ("gone" removes it).
  for f in $doc; do
    if [ "${f#*=}" != "$f" ]; then damage_file "$dir/data/${f%%=*}" "${f#*=}"; else damage_file "$dir/data/$f" "$damage"; fi ||
      { result FAIL "cannot damage $f"; return; }
  done
  doc="${doc%%=*}"

  mkfifo "$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/displayfd" 2>/dev/null &
  xserver=$!
  read -r -t 30 display <"$dir/displayfd" || { result FAIL "no X server"; kill "$xserver"; return; }
  export DISPLAY=":$display"

  FROGPOND_HOME="$dir" FROGPOND_TIMING=1 "$exe" position=0,0 >/dev/null 2>"$dir/err" &
  pid=$!
  window=""
  play_note "started"
  # Until the first puzzle stands alone on the screen (some documents are
  # read only then), or the end of a refused start; for damage that keeps
  # the puzzle away, 100 frames and 20 s past the loop's first frame at
  # most (it takes some fifteen), or a minute without them; 150 s in all.
  local until=$((SECONDS + 150)) looped=""
  while [ "$SECONDS" -lt "$until" ] && kill -0 "$pid" 2>/dev/null; do
    grep -q "^frogpond-timing: puzzle-frame" "$dir/err" 2>/dev/null && break
    [ -z "$looped" ] && grep -q "^frogpond-timing: loop-frame" "$dir/err" 2>/dev/null && looped=$SECONDS
    [ -n "$looped" ] && [ "$SECONDS" -ge $((looped + 20)) ] &&
      { [ "$(play_frames)" -ge 100 ] || [ "$SECONDS" -ge $((looped + 60)) ]; } && break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    if grep -q "^frogpond-timing: puzzle-frame" "$dir/err"; then
      short_play
    else
      broken="the first puzzle never stood alone on the screen"
    fi
    play_note "asked to end"
    kill -TERM "$pid" 2>/dev/null
    # A game that does not end within a minute of the request hangs.
    local end=$((SECONDS + 60))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
    kill -0 "$pid" 2>/dev/null && { killed=1; kill -KILL "$pid"; }
  fi
  wait "$pid"
  status=$?
  play_note "ended"
  kill "$xserver" 2>/dev/null
  grep -v "^frogpond-timing: " "$dir/err" >"$dir/said"
  lines=$(wc -l <"$dir/said")
  [ -n "$broken" ] && { [ "$lines" -eq 0 ] && tags="unusable-silent" || tags="unusable-line"; }
  local play="${broken:+; the play broke: $broken}"

  if [ -n "$killed" ]; then
    tags="hang${tags:+,$tags}"; result FAIL "did not end after SIGTERM$play: $(head -3 "$dir/said")"; return
  fi
  if grep -q "runtime error\|AddressSanitizer\|LeakSanitizer\|Segmentation\|Aborted" "$dir/said" || [ "$status" -gt 128 ]; then
    tags="crash${tags:+,$tags}"
    result FAIL "status $status: $(grep -m1 "runtime error\|Sanitizer\|Segmentation\|Aborted" "$dir/said")"; return
  fi
  # Settings out of range are brought to what the device takes: it opens.
  if [ "$kind" = sounds ] && grep -q "audio device did not open" "$dir/said"; then
    result FAIL "the audio device did not open: $(head -5 "$dir/said")"; return
  fi
  local fatal=""
  [ "$status" -eq 1 ] && grep -q "^frogpond: cannot start: " "$dir/said" && { fatal=1; tags="fatal"; }
  [ "$lines" -eq 0 ] && case "$expect" in line|fatal|said) tags="silent${tags:+,$tags}" ;; esac
  # The line must name the file and say what was done to it.
  [ "$reason" = - ] && reason=$(reason_of "$damage")
  said_right() { [ "$lines" -eq 1 ] && grep -F "${doc%% *}" "$dir/said" | grep -q -E "$reason"; }
  case "$expect" in
    fatal|said|any)
      if [ -n "$fatal" ]; then
        said_right && [ "$status" -eq 1 ] ||
          { result FAIL "expected one line \"frogpond: cannot start: ...\" naming it with /$reason/, got: $(head -3 "$dir/said")"; return; }
        result ok "$(cat "$dir/said")"; return
      fi
      [ "$expect" = fatal ] &&
        { result FAIL "expected status 1 and one line naming it with /$reason/, got $status$play: $(head -3 "$dir/said")"; return; } ;;
  esac
  # SIGTERM is a request to quit: the game ends as when its window closes.
  [ "$status" -eq 0 ] || { result FAIL "status $status$play: $(head -3 "$dir/said")"; return; }
  case "$expect" in
    line|said)
      said_right || { result FAIL "expected one line naming it with /$reason/, got $lines$play: $(head -5 "$dir/said")"; return; } ;;
    none)
      [ "$lines" -eq 0 ] || { result FAIL "expected no line, got $lines: $(head -5 "$dir/said")"; return; } ;;
    any)
      [ "$lines" -eq 0 ] || said_right || { result FAIL "expected no line or one naming it with /$reason/, got $lines: $(head -5 "$dir/said")"; return; } ;;
  esac
  [ -n "$broken" ] && [ "$lines" -eq 0 ] && { result FAIL "unusable and silent: $broken"; return; }
  result ok "$lines line(s)$play $(head -1 "$dir/said")"
}

jobs=${FROG_MATRIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ -z "${FROG_MATRIX_JOBS:-}" ] && [ "$jobs" -gt 4 ] && jobs=4
for n in "${!cases[@]}"; do
  run_case "$n" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
done
wait

# A line a case, then the figures.
failed=0
for n in "${!cases[@]}"; do
  [ -f "$work/$n/result" ] || echo "FAIL|-|[${cases[$n]}] no result" >"$work/$n/result"
  IFS='|' read -r verdict tags what <"$work/$n/result"
  if [ "$tags" = - ]; then echo "$verdict $what"; else echo "$verdict ($tags) $what"; fi
  [ "$verdict" = FAIL ] && failed=$((failed + 1))
done
count() { cut -d'|' -f2 "$work"/*/result | tr ',' '\n' | grep -cx "$1"; }
echo "${#cases[@]} cases: $(count crash) crashed, $(count hang) hung, $(count silent) silent where a line was due," \
  "$(count unusable-silent) unusable and silent, $(count unusable-line) unusable with a line," \
  "$(count fatal) fatal stops; $failed failed"
[ "$failed" -eq 0 ]
