#!/usr/bin/env bash
# The whole game on copies of its data with one kind of document damaged at a
# time: started, clicked and given keys, then ended with SIGTERM. No case may
# crash, abort (the sanitizers of the test build) or hang; a document that
# cannot be read is named in exactly one line on stderr; rules, game.xml, the
# move table and the frog species the puzzles need stop the game (status 1,
# one line).
#
# Every document through its real loader meets every byte damage in the unit
# tests (tests/Fuzz/DamagedDataTest.cpp). Here, by default, a representative
# set: every kind once, every damage at least once, the kinds without a loader
# fuzz target (game, texts, materials, cursor) more often, and every fatal
# path; each case costs a start of the sanitizer build. With the argument
# "all" every kind meets every damage and every kind is made a directory; a
# pattern after it (an extended regular expression) keeps the cases whose
# "kind|file|damage" matches. Cases run side by side, each on an X server of
# its own.
#   damaged_data.sh <game> <build> [all [pattern]]
set -u
exe="$1"
build="$2"
helper="$build/tests/x11_helper"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$helper" ] || { echo "FAIL: no $helper"; exit 1; }

# kind|file under data|damage|expected[|reason]: "line" (named once), "fatal"
# (status 1, one line), or "quiet" (the numbers are clamped: any lines, no
# crash). With a reason, the line naming the file must hold that text (what
# the damage truly is). A file written "name=damage" takes that
# damage instead of the case's ("gone" removes it).
expect_of() {
  case "$1" in 1e308|-2147483649|nan) echo quiet ;; *) echo "$2" ;; esac
}
cases=()
if [ "${3:-}" = all ]; then
  for damage in cut random empty directory nested 1e308 -2147483649 nan; do
    for entry in "texts|text.xml" "materials|materials.xml" "cursor|cursor.xml" \
                 "particles|particles.xml" "ponds|pond/menu.xml" \
                 "puzzles|puzzle/puzzle1000.xml" "tutorials|tutorial/puzzle1000.xml" "start pane|ui/start.xml" \
                 "statcard pane|ui/statcard.xml" "ingame pane|ui/ingame.xml" "buttons|buttons.xml" \
                 "sliders|sliders.xml" "daisy|daisy.xml" "petals|petals.xml" "keyboard|keyboard.xml" \
                 "sounds|sounds/audio.xml" "fonts|fonts/sans.fnt" "textures|textures/border.png"; do
      cases+=("$entry|$damage|$(expect_of "$damage" line)")
    done
    cases+=("rules|rules.xml|$damage|$(expect_of "$damage" fatal)")
    # game.xml holds no numbers; the frog's rig does not hold together with
    # any of them changed.
    cases+=("game|game.xml|$damage|$(expect_of "$damage" fatal)")
    cases+=("species|species/green.xml|$damage|fatal")
    [ "$damage" = directory ] || [ "$damage" = random ] &&
      cases+=("move table|movemap.mvm movemap.xml|$damage|fatal")
  done
else
  for entry in "texts|text.xml|empty" "texts|text.xml|directory" \
               "materials|materials.xml|random" "cursor|cursor.xml|nested" "cursor|cursor.xml|1e308" \
               "cursor|cursor.xml|nan" "particles|particles.xml|nested" "ponds|pond/menu.xml|cut" \
               "puzzles|puzzle/puzzle1000.xml|empty" \
               "start pane|ui/start.xml|-2147483649" "sliders|sliders.xml|nan" "petals|petals.xml|-2147483649" \
               "keyboard|keyboard.xml|cut" "sounds|sounds/audio.xml|1e308" "fonts|fonts/sans.fnt|random" \
               "textures|textures/border.png|cut"; do
    cases+=("$entry|$(expect_of "${entry##*|}" line)")
  done
  for damage in random directory nan; do
    cases+=("rules|rules.xml|$damage|$(expect_of "$damage" fatal)")
  done
  # Documents read only when their screen opens, met once the drive opens it.
  for entry in "tutorials|tutorial/puzzle1000.xml|cut" "tutorials|tutorial/puzzle1000.xml|directory" \
               "ingame pane|ui/ingame.xml|directory" "sliders|sliders.xml|directory" \
               "daisy|daisy.xml|directory" "daisy|daisy.xml|random"; do
    cases+=("$entry|line")
  done
  cases+=("move table|movemap.mvm movemap.xml|directory|fatal")
  cases+=("move table|movemap.mvm movemap.xml|random|fatal")

  # ---- The lines each damage must give: stops that cannot run the game,
  # and the documents whose damage was silent or said wrongly. The last
  # field is the reason the one line must hold.
  cases+=(
    "game|game.xml|cut|fatal|game.xml: cut off"
    "game|game.xml|directory|fatal|game.xml: not a file"
    "game|game.xml|random|fatal|game.xml: not XML"
    "species|species/green.xml|random|fatal|species/green.xml: not XML"
    "species|species/green.xml|1e308|fatal|species/green.xml: the rig it describes does not hold together"
    "move table|movemap.xml movemap.mvm=gone|random|fatal|movemap.xml: not XML"
    "move table|movemap.xml movemap.mvm=gone|empty|fatal|movemap.xml: empty"
    "move table|movemap.xml movemap.mvm=gone|nan|fatal|movemap.xml: holds no stances"
    "move table|movemap.mvm|cut|line|movemap.mvm: cut off; the move table is read from movemap.xml"
    "tutorials|tutorial/puzzle1000.xml|-2147483649|line|is \"-2147483649\", outside"
    "music|sounds/music-pond.wav|cut|line|sounds/music-pond.wav: cut off"
    "puzzles|puzzle/puzzle1000.xml|directory|line|puzzle/puzzle1000.xml: not a file"
    "sounds|sounds/audio.xml|0x10|line|is \"0x10\", not a number"
    "sliders|sliders.xml|1e308|line|is \"1e308\", outside"
    "options pane|ui/options.xml|nan|line|placement"
  )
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
    *) sed -E -i "s/(^|[^A-Za-z_0-9.])-?[0-9]+(\.[0-9]+)?/\1$damage/g" "$file" ;;
  esac
}

# Runs one case in its own directory; writes "ok ..." or "FAIL ..." to $dir/result.
run_case() {
  local n="$1" kind doc damage expect reason dir display xserver pid status=0 lines named frames f
  IFS='|' read -r kind doc damage expect reason <<<"${cases[$n]}"
  dir="$work/$n"
  mkdir -p "$dir"
  cp -r "$build/data" "$dir/data"
  # The first puzzle's tutorial holds the pointer while it shows: only the
  # tutorial's own cases keep it.
  [ "$kind" = tutorials ] || rm -rf "$dir/data/tutorial"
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
  # The line that names the file gives the true reason.
  if [ -n "$reason" ] && ! grep -F -- "${doc%% *}" "$dir/said" | grep -q -F -- "$reason"; then
    result FAIL "expected the line naming ${doc%% *} to say \"$reason\": $(head -5 "$dir/said")"; return
  fi
  # Settings out of range are brought to what the device takes: it opens.
  if [ "$kind" = sounds ] && grep -q "audio device did not open" "$dir/said"; then
    result FAIL "the audio device did not open: $(head -5 "$dir/said")"; return
  fi
  if [ "$expect" = fatal ]; then
    [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "^frogpond: cannot start: .*${doc%% *}" "$dir/said" \
      || { result FAIL "expected status 1 and one line naming it, got $status: $(head -3 "$dir/said")"; return; }
    result ok "$(cat "$dir/said")"; return
  fi
  # SIGTERM is a request to quit: the game ends as when its window closes.
  [ "$status" -eq 0 ] || { result FAIL "status $status: $(head -3 "$dir/said")"; return; }
  if [ "$expect" = line ]; then
    named=$(grep -c -F "$doc" "$dir/said")
    [ "$named" -eq 1 ] || { result FAIL "expected one line naming $doc, got $named: $(head -5 "$dir/said")"; return; }
    result ok "$(grep -F "$doc" "$dir/said")"; return
  fi
  result ok "$lines lines"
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
