# What the tests of damaged options share (damaged_options_let_go.sh and
# options_placement_let_go.sh); sourced after common.bash. Not a test
# itself, hence not *.sh.
without_tutorials
empty_ponds

# Starts the game anew (fresh preferences) and waits for the puzzle; sets
# the places of the corner button and of the effects slider's knob.
start_on_pond() {
  rm -f "$home/preferences.xml"
  FROGPOND_TIMING=1 start_game
  . "$(dirname "${BASH_SOURCE[0]}")/play.bash"
  wait_for_pond
  wait_for_no_page middle "the start pane did not turn away"
  read -r bx by < <(pixel_of 6.9 9.4)
  read -r ex ey < <(pixel_of 5.4 2.17)
  xdotool windowraise "$window"
}
# The stderr lines other than the timing ones.
said() { grep -v '^frogpond-timing: ' "$home/err"; }
