# The command line in a terminal: "cellcine FILE" opens on its first frame,
# the .cmv is added to a name without extension, and "cellcine --play FILE"
# shows the timeline and ends with status 0, whether it runs to its end,
# is skipped, or runs with no keyboard (standard input not a terminal).
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/small.cmv" --size 40 10 --frames 5 --fill 0 97 2 0 0 --fill 1 98 2 0 0
# 300 ticks (about 3 s) of one picture with a transparent overlay on it.
"$CMVFIXTURE" "$E2E_WORK/pic.cmv" --frames 3 \
    --fill 0 46 7 0 0 --text 0 5 10 7 0 1 "FRAME VIEW ONLY" \
    --fill 1 35 2 0 1 --text 1 0 0 6 1 1 "PLAYING row 0" --text 2 12 36 7 0 1 "OVERLAY" \
    --cue 1 0 299 0 --cue 2 0 299 1

for name in small.cmv small "$E2E_WORK/small"; do
    e2e_start tmux-256color "$name"
    e2e_wait_for '^ Frame 1 of 5 '
    [[ "$(e2e_row 1)" == "$(printf 'a%.0s' {1..40})+"* ]] || fail "$name: first frame row: '$(e2e_row 1)'"
    e2e_keys ']'
    e2e_wait_for '^ Frame 2 of 5 '
    e2e_quit "$name"
    e2e_stop
done

# Played to its end: the picture, then exit 0 without the frame view.
e2e_start tmux-256color --play pic.cmv
e2e_wait_for '^PLAYING row 0'
[[ "$(e2e_row 12)" == *"OVERLAY"* ]] || fail "overlay missing mid-play: '$(e2e_row 12)'"
status=$(e2e_wait_exit 15)
[[ "$status" == 0 ]] || fail "--play to the end: exit status $status"
e2e_stop

# Skipped with Enter: ends at once, status 0.
e2e_start tmux-256color -p pic
e2e_wait_for '^PLAYING row 0'
e2e_keys Enter
status=$(e2e_wait_exit 2)
[[ "$status" == 0 ]] || fail "--play skipped: exit status $status"
e2e_stop

# No keyboard: Enter reaches the terminal but not the viewer, so the
# timeline plays to its end (about 3 s) rather than stopping at once.
E2E_BEFORE='exec </dev/null' e2e_start tmux-256color --play pic.cmv
e2e_wait_for '^PLAYING row 0'
started=$SECONDS
e2e_keys Enter
status=$(e2e_wait_exit 15)
[[ "$status" == 0 ]] || fail "--play without a keyboard: exit status $status"
((SECONDS - started >= 2)) || fail "--play without a keyboard ended early, as if skipped"
echo "PASS"
