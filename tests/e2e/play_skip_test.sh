# A skip key during a 1000 s timeline ends playback at once: space, ESC, then q,
# which here only end playback and leave the viewer running.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/long.cmv" --frames 2 \
    --text 0 3 3 7 0 1 "still frame" \
    --fill 1 42 5 0 1 --text 1 0 0 7 5 1 "LONG TIMELINE" \
    --cue 1 0 99999 0

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_load long
e2e_wait_for '^ Frame 1 of 2 '

for key in Space Escape q; do
    e2e_keys p
    e2e_wait_for '^LONG TIMELINE'
    e2e_keys "$key"
    # The timeline has 999 s left: seeing the frame view at all proves the skip.
    e2e_wait_for '^ Frame 1 of 2 ' 5
    [[ "$(e2e_row 3)" == "   still frame"* ]] || fail "frame view after $key: '$(e2e_row 3)'"
    e2e_viewer_running || fail "viewer ended after $key during playback"
done

e2e_quit
echo "PASS"
