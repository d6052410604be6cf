# What the benchmarks that run the whole game share; sourced by them with
# their own arguments. Not a benchmark itself, hence not *.sh.
#
# Runs the sourcing script again under an X server of its own (Xvfb, the
# 1280x1024 screen the figures are given for), then sets top, work (a
# temporary folder, removed on exit together with a game left running in
# $pid), and defines the homes the game is started on (new_player_home,
# puzzle_home) and wait_for_puzzle.

top="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${FROG_BENCH_INSIDE:-}" ]; then
  export FROG_BENCH_INSIDE=1
  # -noreset: a desktop's X server is already up when the game starts; a
  # fresh Xvfb regenerates itself whenever its last client leaves, and the
  # next start would wait some 60 ms for that instead of for the game.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" bash "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Makes $1 a home for the game built in $build, as a new player finds it.
new_player_home() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -r "$build/data" "$1/data"
}

# Makes $1 a home for the game built in $build that goes straight to the
# first puzzle, with no start pane and no tutorials.
puzzle_home() {
  new_player_home "$1"
  rm -rf "$1/data/tutorial"
  sed -i 's/startpane="[^"]*"/startpane=""/' "$1/data/rules.xml"
  echo '<preferences currentpuzzle="puzzle1000" />' >"$1/preferences.xml"
}

# Waits until the game in $pid, started with FROGPOND_TIMING and its stderr
# in $1, shows its puzzle with no page turning over it.
wait_for_puzzle() {
  for _ in $(seq 1000); do
    grep -q "puzzle-frame" "$1" && return
    kill -0 "$pid" 2>/dev/null || { echo "the game ended:"; cat "$1"; exit 1; }
    sleep 0.02
  done
}

# Starts the game $2 from the home $1 with its frame timings on, and waits
# for its puzzle and its window (with $helper): sets pid, window, width and
# height.
start_timed() {
  FROGPOND_HOME="$1" FROGPOND_TIMING=1 "$2" position=0,0 >/dev/null 2>"$1/err" &
  pid=$!
  wait_for_puzzle "$1/err"
  window=$("$helper" find "Frog Pond" 10000)
  size=$("$helper" size "$window")
  width=${size%x*}
  height=${size#*x}
}
