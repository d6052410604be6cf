#!/usr/bin/env bash
# Preferences files that once could not be saved again, or were written back
# thousands of times larger, or were set aside whole for one over-long value:
# the game starts on each, the real pointer plays the first puzzle's first
# move, and the window is closed. The move is on disk, the file is small, and
# the game reads it again without a word and keeps the move.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/setup installs it)"
read_first_move

# A name that reads as markup, in 12 bytes.
printf '<\n![CDATA[/>' >"$home/cdata.xml"
[ "$(stat -c %s "$home/cdata.xml")" -eq 12 ] || fail "the 12-byte file is not 12 bytes"
# 10,000 nested elements below the settings.
awk 'BEGIN { printf "<preferences soundvolume=\"0\" musicvolume=\"0\">";
             for (i = 0; i < 10000; i++) printf "<a>"; for (i = 0; i < 10000; i++) printf "</a>";
             print "</preferences>" }' >"$home/nested.xml"
# A history of 7,253 stances, back and forth over the first move, beside the
# settings that must outlive it.
awk -v a="$home_pose" -v b="$first_step" 'BEGIN {
  printf "<preferences currentpuzzle=\"puzzle1000\" soundvolume=\"0\" musicvolume=\"0\" currenthistory=\"%s", a;
  for (i = 1; i < 7253; i++) printf ",%s", (i % 2 ? b : a);
  print "\" />" }' >"$home/history.xml"

moved="$home_pose,$first_step"
for damaged in cdata nested history; do
  rm -f "$home"/preferences.xml*
  cp "$home/$damaged.xml" "$home/preferences.xml"

  start_game
  wait_for_pond
  drag_first_foot
  "$helper" close "$window" || fail "$damaged: cannot close the window"
  wait_until_ended "$damaged: the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "$damaged: expected status 0, got $status"
  bytes=$(stat -c %s "$home/preferences.xml")
  [ "$bytes" -lt 4096 ] || fail "$damaged: the preferences were written back as $bytes bytes"
  grep -q "currenthistory=\"$moved\"" "$home/preferences.xml" ||
    fail "$damaged: foot $foot dragged from ($from_x, $from_y) to ($to_x, $to_y) is not saved: $(head -c 300 "$home/preferences.xml")"
  [ ! -e "$home/preferences.xml.tmp" ] || fail "$damaged: a .tmp was left"
  if [ "$damaged" = history ]; then
    grep -q 'soundvolume="0"' "$home/preferences.xml" || fail "history: the settings went with the long history"
    grep -q "currenthistory.*too long" "$home/err" || fail "history: the dropped history was not said"
  fi

  # Read again: no line about it, and the move is still there when the game
  # has saved once more on its way out.
  start_game
  wait_for_pond
  "$helper" close "$window" || fail "$damaged: cannot close the window"
  wait_until_ended "$damaged: the program did not end after the restart"
  [ "$status" -eq 0 ] || fail "$damaged: expected status 0 after the restart, got $status"
  ! grep -q "preferences" "$home/err" || fail "$damaged: the saved file did not read back: $(grep preferences "$home/err")"
  grep -q "currenthistory=\"$moved\"" "$home/preferences.xml" || fail "$damaged: the move was lost over the restart"
  echo "ok: $damaged: the move is saved in $bytes bytes and reads back"
done
