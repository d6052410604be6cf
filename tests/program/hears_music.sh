#!/usr/bin/env bash
# Music, proved by the sound that comes out: SDL's "disk" audio driver writes
# the mixed output (16-bit stereo) to a file. With the effects muted, whatever
# is heard is music: the menu plays its music, and so does a puzzle, until the
# options' music slider is dragged to nothing, which silences it. Started with
# the music muted, the menu stays silent.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
without_tutorials

mixed="$home/mixed.raw"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$mixed"
# A buffer of the mixer's 1024 frames lasts 46 ms: written every 20 ms, the
# output runs a little ahead of real time instead of at a third of it.
export SDL_DISKAUDIODELAY=20
# Four bytes a frame at 22050 frames a second (data/sounds/audio.xml).
second=$((22050 * 4))

# Fails when the game has ended by itself.
alive() {
  kill -0 "$pid" 2>/dev/null && return
  wait "$pid"
  fail "$phase: the program ended with status $?"
}
bytes() { stat -c %s "$mixed" 2>/dev/null || echo 0; }
# The loudest sample from byte $1 of the output on.
loudest() {
  [ -f "$mixed" ] || { echo 0; return; }
  tail -c +$(($1 + 1)) "$mixed" | od -An -v -t d2 -w2 | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
# Waits until the output holds $1 seconds of sound.
wait_for_output() {
  limit_at=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    [ "$(bytes)" -ge $(($1 * second)) ] && return
    alive
    sleep 0.1
  done
  fail "$phase: no sound output in $mixed"
}
# Waits (half a minute of output from now at most: a loaded machine may still
# be loading the game while the driver writes silence) until the output is
# plainly audible. $phase names the part of the test in failures.
wait_until_audible() {
  local limit=$(($(bytes) + 30 * second))
  limit_at=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$limit_at" ]; do
    [ "$(loudest 0)" -gt 3000 ] && return
    [ "$(bytes)" -gt "$limit" ] && break
    alive
    sleep 0.2
  done
  # Music that began while the limit was read is heard all the same.
  [ "$(loudest 0)" -gt 3000 ] && return
  fail "$phase: no music heard (loudest sample $(loudest 0) in $(($(bytes) / second)) s of output)"
}
end_game() {
  "$helper" close "$window" || fail "cannot close the window"
  wait_until_ended "the program did not end after its window was closed"
  [ "$status" -eq 0 ] || fail "$phase: expected status 0, got $status"
}
# Preferences of a player who has solved the first puzzle (so the game opens
# on the menu when no puzzle is current), effects muted.
preferences() {
  echo "<preferences currentpuzzle=\"$1\" puzzle1000=\"9,1.000000,30.000000,0,0\" unlocked=\"1001\"" \
    "soundvolume=\"0.000000\" musicvolume=\"$2\" />" >"$home/preferences.xml"
  rm -f "$mixed"
}

phase="the menu"
preferences "" 0.800000
start_game
wait_until_audible
end_game

phase="the menu with the music muted"
preferences "" 0.000000
start_game
wait_for_output 5
[ "$(loudest 0)" -eq 0 ] || fail "$phase: loudest sample $(loudest 0)"
end_game

phase="the first puzzle"
preferences puzzle1000 0.800000
# Frames counted: the wait for the options at rest follows the game's frames.
FROGPOND_TIMING=1 start_game
. "$(dirname "${BASH_SOURCE[0]}")/play.bash"
wait_for_pond
wait_until_audible
# The corner button, the music knob at 0.8 and the closing button, in cells,
# as data/ui lays them out.
read -r bx by < <(pixel_of 6.9 9.4)
read -r mx my < <(pixel_of 5.4 3.6)
read -r cx cy < <(pixel_of 3.47 4.96)
xdotool windowraise "$window"
tap_for_page "$bx" "$by" "$phase: the corner button opened no options"
drag_across "$mx" "$my" $((mx - width / 2))
xdotool mousemove --window "$window" "$cx" "$cy" click 1
# The mixer hears of it on the audio object's next tick, and what it had
# mixed by then still comes out: the output is read from the moment the
# volume is saved, two seconds after the change.
end=$((SECONDS + 30))
until grep -q 'musicvolume="0.000000"' "$home/preferences.xml" || [ "$SECONDS" -ge "$end" ]; do
  alive
  sleep 0.1
done
grep -q 'musicvolume="0.000000"' "$home/preferences.xml" ||
  fail "$phase: the music slider at nothing was not kept ($(grep -o 'musicvolume="[^"]*"' "$home/preferences.xml"))"
from=$(bytes)
wait_for_output $((from / second + 2))
[ "$(loudest "$from")" -eq 0 ] ||
  fail "$phase, the music slider at nothing: loudest sample $(loudest "$from") ($(grep -o 'musicvolume="[^"]*"' "$home/preferences.xml"))"
end_game
echo "ok: music in the menu and the puzzle, silent when muted"
