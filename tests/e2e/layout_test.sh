# The screen on panes of other sizes: centred on 100 x 30 with blank around
# it; a window on 80 x 24 and 60 x 20 that the arrow, page and Shift+arrow
# keys pan, with corner marks; and resizes during playback, down to 1 x 1,
# that take effect at once and leave nothing behind.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/edges.cmv" --frames 3 \
    --fill 0 46 7 0 0 --text 0 24 0 7 0 1 "BOTTOM ROW" --text 0 12 70 7 0 1 "RIGHT EDGE" \
    --text 0 1 0 7 0 1 "SECOND ROW" \
    --fill 1 58 7 1 0 --text 1 5 5 7 1 1 "PLAY ONE" \
    --fill 2 59 7 2 0 --text 2 5 5 7 2 1 "PLAY TWO" \
    --cue 1 0 199 0 --cue 2 200 8999 0

# wait_playing PATTERN : polls the raw screen, which never settles while the
# progress line counts, until PATTERN matches.
wait_playing() {
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        grep -Eq -- "$1" <<<"$(e2e_capture)" && return 0
        sleep 0.02
    done
    fail "timed out waiting for /$1/ during playback"
}
# blank_outside TOP LEFT : every pane cell outside the status line's row at
# TOP, the 80 x 25 screen under it at LEFT and the progress line row is a space.
blank_outside() {
    local top=$1 left=$2 n=0 line
    while IFS= read -r line; do
        if ((n >= top && n < top + 27)); then
            [[ -z "${line:0:left}" || "${line:0:left}" =~ ^\ +$ ]] || fail "left of the screen, row $n: '$line'"
            [[ -z "${line:left+80}" || "${line:left+80}" =~ ^\ +$ ]] || fail "right of the screen, row $n: '$line'"
        else
            [[ -z "$line" || "$line" =~ ^\ +$ ]] || fail "row $n is not blank: '$line'"
        fi
        n=$((n + 1))
    done <<<"$(e2e_capture)"
}

# Centred on 100 x 30 under the status line: two rows down, ten columns in,
# the frame's own row 0 whole below it.
e2e_start tmux-256color edges.cmv
e2e_tmux resize-window -x 100 -y 30
e2e_wait_for '^ {10} Frame 1 of 3 '
[[ "$(e2e_row 3)" == "          $(printf '.%.0s' {1..80})"* ]] || fail "frame row 0: '$(e2e_row 3)'"
[[ "$(e2e_row 27)" == "          BOTTOM ROW"* ]] || fail "bottom row: '$(e2e_row 27)'"
blank_outside 2 10
e2e_stop

# 80 x 24: the window starts at the top, so the status line shows; the
# bottom right corner points down to the row beyond; Down shows it.
e2e_start tmux-256color edges.cmv
e2e_tmux resize-window -x 80 -y 24
e2e_wait_for '^ Frame 1 of 3 .*ESC: Quit'
[[ "$(e2e_row 23)" == *"↓" ]] || fail "no mark pointing down: '$(e2e_row 23)'"
e2e_keys Down
e2e_wait_for '^↓?BOTTOM ROW'
[[ "$(e2e_row 0)" == "↑ECOND ROW"* ]] || fail "Down: top row '$(e2e_row 0)'"
[[ "$(e2e_row 23)" == "BOTTOM ROW"*"." ]] || fail "Down: bottom row '$(e2e_row 23)'"
e2e_keys PPage
e2e_wait_for '^ Frame 1 of 3 '

# 60 x 20: marks right and down; Shift+Right twice and Page Down reach the
# far corner, where the marks point up and left.
e2e_tmux resize-window -x 60 -y 20
e2e_wait_for '^ Frame 1 of 3 .*→$'
[[ "$(e2e_row 19)" == *"↓" ]] || fail "60 x 20: no mark pointing down: '$(e2e_row 19)'"
e2e_keys S-Right S-Right NPage
e2e_wait_for 'RIGHT EDGE$'
[[ "$(e2e_row 7)" == *"RIGHT EDGE" ]] || fail "Shift+Right: row 12 of the screen '$(e2e_row 7)'"
[[ "$(e2e_row 0)" == "↑"* && "$(e2e_row 19)" == "←"* ]] ||
    fail "far corner marks: '$(e2e_row 0)' / '$(e2e_row 19)'"
e2e_keys S-Left S-Left Up Up Up Up Up
e2e_wait_for '^ Frame 1 of 3 .*→$'

# Resizes during playback, each shown at once. The timeline lasts 90 s, so a
# busy machine cannot see it end before the last pause.
e2e_tmux resize-window -x 80 -y 25
e2e_keys p
e2e_wait_for '^:{80}$'
e2e_tmux resize-window -x 60 -y 20
e2e_wait_for '^:{59}→$'
# The first picture, or the second on a machine slow enough to pass 2 s.
playing='^[:;]{5}PLAY (ONE|TWO)'
[[ "$(e2e_row 5)" =~ $playing && "$(e2e_row 19)" == *"↓" ]] || fail "60 x 20 while playing"
# No row to spare: the progress line shows on the top row while paused only.
e2e_keys p
e2e_wait_for '^ paused +[0-9.]+ / 90\.01 .*→$'
# The first picture (":") or, after 2 s, the second (";").
e2e_keys p
e2e_wait_for '^[:;]{59}→$'
# Panning works while playing too: Page Down brings screen row 5 to the top.
e2e_keys NPage
e2e_wait_for '^↑[:;]{4}PLAY (ONE|TWO)[:;]{46}→$'
e2e_keys PPage
e2e_wait_for '^[:;]{59}→$'
# One cell: its mark, or a blank where curses cannot write the last cell of
# a one-column terminal; never what was there before.
e2e_tmux resize-window -x 1 -y 1
e2e_wait_for '^(↓| )?$'
[[ "$(e2e_stable | wc -l)" == 1 ]] || fail "the pane did not shrink to 1 x 1"
e2e_tmux resize-window -x 100 -y 30
# The progress line below the screen, and playback going on by itself.
wait_playing '^ {10} playing +[0-9.]+ / 90\.01 '
wait_playing '^ {10};;;;;PLAY TWO'
e2e_keys p
e2e_wait_for '^ {10} paused '
blank_outside 2 10
e2e_keys Escape
e2e_wait_for '^ {10} Frame 1 of 3 '
e2e_viewer_running || fail "the viewer ended during the resizes"
e2e_quit
echo "PASS"
