#!/usr/bin/env bash
# The loading screen as a player sees it: from its first frame until the
# start pane shows, the picture stands as it was wherever no droplet lies,
# while the row of droplets fills in. The game is held still for each look,
# so every look sees one whole frame.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

FROGPOND_HOME="$home" FROGPOND_PAUSE_LOADING=1 FROGPOND_TIMING=1 "$exe" position=0,40 >"$home/out" 2>"$home/err" &
pid=$!
window=$("$helper" find "$title" 60000) || fail "no window titled $title"
wait_until_stopped
size=$("$helper" size "$window") || fail "cannot read the window"
width=${size%x*}
height=${size#*x}

# Fractions of the window: the sky, the title, the water above the row of
# droplets and the reeds below it. Turned into pixels once: the game stands
# still only while it is looked at, and every process started meanwhile
# keeps it from loading.
points=""
for p in 0.5,0.05 0.35,0.22 0.8,0.55 0.3,0.97; do
  points+="$(awk -v f="$p" -v w="$width" -v h="$height" 'BEGIN {split(f, a, ","); printf "%d,%d", a[1] * w, a[2] * h}') "
done
# The band the droplets stand in, kept as the first frame showed it. The
# screen shows at most one loading frame in a game frame's time, so which
# droplets a look finds depends on the machine's speed: any will do.
band="$(awk -v w="$width" -v h="$height" 'BEGIN {printf "0 %d %d %d", 0.74 * h, w - 1, 0.85 * h}')"
read -r bx0 by0 bx1 by1 <<<"$band"
"$helper" changed "$window" "$bx0" "$by0" "$bx1" "$by1" "$home/band" >/dev/null || fail "cannot read the droplets' band"
look() {
  local p
  for p in $points; do
    printf '%s ' "$("$helper" pixel "$window" "${p%,*}" "${p#*,}")"
  done
}
hold() {
  kill -STOP "$pid"
  local state
  for _ in $(seq 2000); do
    read -r _ _ state _ 2>/dev/null <"/proc/$pid/stat"
    [ "$state" = T ] && return
    sleep 0.005
  done
  fail "the game could not be held"
}

first=$(look)
read -r -a expected <<<"$first"
looks=0
droplet_seen=0
previous_wrong=""
kill -CONT "$pid"
for _ in $(seq 3000); do
  hold
  # The look that the loop's first frame may have overtaken (shown, not yet
  # reported) is the last one before the report: only it may differ.
  if grep -q "loop-frame" "$home/err"; then
    kill -CONT "$pid"
    break
  fi
  [ -n "$previous_wrong" ] && fail "the picture changed where no droplet lies: $previous_wrong against $first"
  read -r -a seen <<<"$(look)"
  looks=$((looks + 1))
  for i in 0 1 2 3; do
    [ "${seen[$i]}" = "${expected[$i]}" ] || previous_wrong="${seen[*]}"
  done
  cp "$home/band" "$home/look"
  [ "$("$helper" changed "$window" "$bx0" "$by0" "$bx1" "$by1" "$home/look")" != 0 ] && droplet_seen=1
  kill -CONT "$pid"
  sleep 0.1
done
grep -q "loop-frame" "$home/err" || fail "the loading screen never ended"
[ "$looks" -ge 2 ] || fail "only $looks looks at the loading screen"
[ "$droplet_seen" -eq 1 ] || fail "no droplet showed in $looks looks"
close_and_end
echo "ok: the loading picture stood still through $looks looks while the droplets came"
