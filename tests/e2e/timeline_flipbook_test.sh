# A three-frame flipbook made in the editor from a new file: Alt+N adds the
# frames, Alt+F makes the cues (50 ticks each), Ctrl+S saves; cmvtool checks
# the file, and playback shows each frame over its own ticks.
source "$E2E_LIB"
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"

rm -f "$E2E_WORK/flip.cmv"
e2e_start tmux-256color --edit flip.cmv
e2e_wait_for 'frame 1 of 1'
# Each frame's letter one column further right: the cursor stays where it was.
e2e_keys A M-n B M-n C
e2e_wait_for 'frame 3 of 3'
e2e_keys M-f
e2e_wait_for 'Flipbook: each of the 3 frames shown for ticks 10'
e2e_keys BSpace BSpace 5 0 Enter
e2e_wait_for 'flipbook of 3 frames, 50 ticks each'
e2e_keys C-s
e2e_wait_for 'saved flip\.cmv'
e2e_quit "leaving after the save"
e2e_stop

"$CMVTOOL" check "$E2E_WORK/flip.cmv" >/dev/null || fail "cmvtool check refused the saved flipbook"
info=$("$CMVTOOL" info "$E2E_WORK/flip.cmv")
cues=$(grep -E '^ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ ' <<<"$info" | awk '{print $2, $3, $4}' | paste -sd,)
[[ "$cues" == "0 0 49,1 50 99,2 100 149" ]] || fail "cues saved: $cues"

# From tick 0 at a quarter of the speed (2 s a frame): A, then B, then C.
e2e_start tmux-256color --play --speed 0.25 flip.cmv
e2e_wait_for '^A'
e2e_wait_for '^ B'
e2e_wait_for '^  C'
[[ "$(e2e_wait_exit 20)" == 0 ]] || fail "playback's exit status"
e2e_stop

# From tick 120, frame 3 is the first screen.
e2e_start tmux-256color --play --speed 0.125 --start 120 flip.cmv
e2e_wait_for '^  C'
[[ "$(e2e_wait_exit 20)" == 0 ]] || fail "playback's exit status from tick 120"
echo "PASS"
