# What the whole-program tests that open the game's window share; sourced by
# them with their own arguments (the executable and the build directory). Not
# a test itself, hence not *.sh.
#
# Sets exe, build, helper (the X11 client) and home (a temporary install
# directory holding a copy of the built data, removed on exit together with a
# program left running in $pid), fail(), and a window title of this run's own
# in $title.
exe="$1"
build="$2"
helper="$build/tests/x11_helper"
home="$(mktemp -d)"
pid=""
xserver=""
cleanup() {
  [ -n "$pid" ] && kill -CONT "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$home/err" ] && { echo "stderr:"; head -40 "$home/err"; }; exit 1; }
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

# Tests that play the first puzzles by hand start without their tutorials,
# which would hold the pointer while they demonstrate.
without_tutorials() {
  rm -rf "$home/data/tutorial"
}

# Waits (a minute at most) until the program in $pid has stopped itself;
# fails if it ends first.
wait_until_stopped() {
  for _ in $(seq 600); do
    [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = T ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended during start-up"
    sleep 0.1
  done
}

# Waits (a minute at most) for the program in $pid to end, failing with the
# given message if it does not; its exit status is left in $status.
wait_until_ended() {
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1"
  wait "$pid"
  status=$?
  pid=""
}
