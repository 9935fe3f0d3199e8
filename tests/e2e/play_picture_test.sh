# Playing a movie whose cues hold a picture on screen for 300 ticks (about
# 3 s): the picture, with a transparent overlay on it, is seen mid-play over
# the status line, and the frame view comes back once the timeline is over.
source "$E2E_LIB"

# Frame 0 is what the frame view shows; frame 1 the played picture; frame 2 is
# blank but for one word, drawn over frame 1 with its blanks skipped.
"$CMVFIXTURE" "$E2E_WORK/pic.cmv" --frames 3 \
    --fill 0 46 7 0 0 --text 0 5 10 7 0 1 "FRAME VIEW ONLY" \
    --fill 1 35 2 0 1 --text 1 0 0 6 1 1 "PLAYING row 0" --text 1 12 30 3 4 1 "under the overlay" \
    --text 2 12 36 7 0 1 "OVERLAY" \
    --cue 1 0 299 0 --cue 2 0 299 1

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_load pic
e2e_wait_for '^ Frame 1 of 3 '
[[ "$(e2e_row 5)" == *"FRAME VIEW ONLY"* ]] || fail "frame view before playing: '$(e2e_row 5)'"

e2e_keys p
e2e_wait_for '^PLAYING row 0'
row12=$(e2e_row 12)
[[ "$row12" == "$(printf '#%.0s' {1..30})under OVERLAYrlay$(printf '#%.0s' {1..33})" ]] ||
    fail "row 12 mid-play: '$row12'"
e2e_viewer_running || fail "viewer ended during playback"

e2e_wait_for '^ Frame 1 of 3 ' 15
[[ "$(e2e_row 5)" == *"FRAME VIEW ONLY"* ]] || fail "frame view after playing: '$(e2e_row 5)'"
e2e_quit
echo "PASS"
