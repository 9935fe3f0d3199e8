# No key is lost: keys pressed as playback ends act in the viewer ("p", then
# "q q" quits), and PgDn and PgUp page through art taller than the screen.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/long.cmv" --frames 2 --fill 1 80 2 0 0 --cue 1 0 8999 0
for row in $(seq 0 59); do printf 'ROW %d\r\n' "$row"; done >"$E2E_WORK/tall.ans"

# "q" skips to the end; the second "q", pressed before playback is over, quits.
e2e_start tmux-256color long.cmv
e2e_wait_for '^ Frame 1 of 2 '
e2e_keys p
e2e_wait_for '^P{80}$'
e2e_keys q q
[[ "$(e2e_wait_exit)" == 0 ]] || fail "p, q q: the viewer did not quit"
e2e_stop

# Tall art scrolls a row a frame: PgDn moves one screen (25 frames) on, and
# stops at the last frame; PgUp moves back.
e2e_start tmux-256color tall.ans
e2e_wait_for '^ Frame 1 of '
[[ "$(e2e_row 1)" == "ROW 1"* ]] || fail "tall art: row 1 '$(e2e_row 1)'"
e2e_keys NPage
e2e_wait_for '^ Frame 26 of '
[[ "$(e2e_row 1)" == "ROW 26"* ]] || fail "PgDn: row 1 '$(e2e_row 1)'"
e2e_keys NPage
e2e_wait_for '^ Frame ([0-9]+) of \1 '
e2e_keys PPage PPage PPage
e2e_wait_for '^ Frame 1 of '
e2e_quit
echo "PASS"
