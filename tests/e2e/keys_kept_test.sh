# No key is lost: keys pressed as playback ends act in the viewer ("p", then
# "q q" quits).
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/long.cmv" --frames 2 --fill 1 80 2 0 0 --cue 1 0 8999 0

# "q" skips to the end; the second "q", pressed before playback is over, quits.
e2e_start tmux-256color long.cmv
e2e_wait_for '^ Frame 1 of 2 '
e2e_keys p
e2e_wait_for '^P{80}$'
e2e_keys q q
[[ "$(e2e_wait_exit)" == 0 ]] || fail "p, q q: the viewer did not quit"
echo "PASS"

