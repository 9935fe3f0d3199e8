# A terminal resize is no key press: the viewer redraws and shows no key code
# (KEY_RESIZE's low byte, 0x9A, would otherwise read as -102).
source "$E2E_LIB"
e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_tmux resize-window -x 60 -y 20
e2e_wait_for '^ Frame 1 of 1 .*p: Play'
[[ "$(e2e_stable | wc -l)" == 20 ]] || fail "the window did not shrink"
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for '^ Frame 1 of 1 .*ESC: Quit'
screen=$(e2e_stable)
grep -q -- '-102' <<<"$screen" && fail "a resize showed a key code"
e2e_viewer_running || fail "viewer ended on a resize"
# Still answering keys, and ESC still quits cleanly.
e2e_quit
echo "PASS"
