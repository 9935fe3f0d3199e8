# The viewer's panels and playback's keys: ESC or q over the "?" and "i"
# panels closes them and does nothing else, another key closes them and
# acts; ESC, then at once a resize, quits; while the timeline plays, the row
# above the screen names playback's keys.
source "$E2E_LIB"
"$CMVFIXTURE" "$E2E_WORK/movie.cmv" --frames 2 --cue 0 0 3000 0

# panel_gone : waits until no panel covers the screen's row 1.
panel_gone() {
    local deadline=$((SECONDS + 10))
    while [[ "$(e2e_row 1)" == ╔* ]]; do
        ((SECONDS < deadline)) || fail "the panel stays"
        sleep 0.05
    done
}

e2e_start tmux-256color movie.cmv
e2e_wait_for '^ Frame 1 of 2 '
for panel in '?' i; do
    for closer in Escape q; do
        e2e_keys "$panel"
        if [[ $panel == '?' ]]; then e2e_wait_for 'While playing:'; else e2e_wait_for 'File: '; fi
        e2e_keys "$closer"
        panel_gone
        e2e_viewer_running || fail "$closer over the $panel panel ended the viewer"
    done
done
# Another key closes the panel and acts.
e2e_keys '?' ']'
e2e_wait_for '^ Frame 2 of 2 '
# The help lists the frame view's and playback's keys from their tables.
e2e_keys '?'
e2e_wait_for 'Keys:'
screen=$(e2e_stable)
for want in '\] → \[ ← +next / previous frame' '0-9 Home +jump to 0 %' 'Enter Space ESC q +skip to the end'; do
    grep -Eq "$want" <<<"$screen" || fail "the help lacks /$want/"
done
e2e_keys q
panel_gone
e2e_stop

# ESC, then a resize well within the escape delay, quits.
E2E_BEFORE="export ESCDELAY=3000" e2e_start tmux-256color movie.cmv
e2e_wait_for '^ Frame 1 of 2 '
e2e_escape_then_resize 80 27
e2e_stop

# Playback on 27 rows: the row above the screen names playback's keys, and
# the frame view's hints come back after.
e2e_start tmux-256color movie.cmv
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^ Frame 1 of 2 +\[\]: Select Frame'
# The second "p" pauses, so that the screen settles.
e2e_keys p p
e2e_wait_for '^ Playing +p: Pause +→←: 5 s +\]\[: Marker +\+-: Speed +/: Find +ESC: Stop'
e2e_keys q
e2e_wait_for '^ Frame 1 of 2 +\[\]: Select Frame'
e2e_quit
echo "PASS"
