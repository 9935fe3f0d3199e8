# The editor on small terminals, the view following the cursor and the
# editor line kept off the cursor's row; and "e" in the viewer, which edits
# the shown frame and comes back to it showing the edited movie.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/three.cmv" --frames 3 --fill 0 46 7 0 0 --fill 1 58 7 0 0 --fill 2 59 7 0 0 \
    --text 1 3 0 7 0 0 "FRAME TWO"
rm -f "$E2E_WORK/small.cmv"

e2e_start tmux-256color --edit small.cmv
e2e_wait_for 'frame 1 of 1'
e2e_tmux resize-window -x 80 -y 24
# Down to the last row: the window pans, and the line moves to the top.
for _ in $(seq 24); do e2e_keys Down; done
e2e_keys B
e2e_wait_for '^B'
[[ "$(e2e_row 23)" == B* ]] || fail "the last row is not at the bottom of 80 x 24"
[[ "$(e2e_row 0)" == *"frame 1 of 1"* ]] || fail "the editor line is not on the top row"
e2e_keys Up Up
e2e_wait_for '^\*  2,23 '
[[ "$(e2e_row 23)" == *"frame 1 of 1"* ]] || fail "the editor line did not go back to the bottom"

e2e_tmux resize-window -x 60 -y 20
e2e_keys End E
e2e_wait_for 'E$'
row=$(e2e_stable | grep -n 'E$' | cut -d: -f1)
[[ "$(e2e_stable | sed -n "${row}p")" =~ ^\ {59}E$ ]] || fail "column 80 is not at the right edge of 60 x 20"
e2e_keys C-s
e2e_wait_for 'saved'
e2e_keys C-q
[[ "$(e2e_wait_exit)" == 0 ]] || fail "exit status"
e2e_stop

# From the viewer, on frame 2 of 3.
e2e_start tmux-256color three.cmv
e2e_wait_for '^ Frame 1 of 3'
e2e_keys ']' e
e2e_wait_for 'frame 2 of 3'
e2e_keys Down Down Down Home e d i t e d
e2e_wait_for '^editedTWO'
e2e_keys C-q
e2e_wait_for 'Save changes to three\.cmv\?'
e2e_keys y
e2e_wait_for '^ Frame 2 of 3'
[[ "$(e2e_row 3)" == editedTWO* ]] || fail "the viewer does not show the edited frame"
e2e_keys Escape
[[ "$(e2e_wait_exit)" == 0 ]] || fail "viewer exit status"
e2e_stop

# With a row above the screen, the viewer's status line there is blank while
# the editor runs, and back once it is left.
e2e_start tmux-256color three.cmv
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^ Frame 1 of 3 '
status_row=$(e2e_stable | grep -n '^ Frame 1 of 3 ' | cut -d: -f1)
e2e_keys e
e2e_wait_for 'frame 1 of 3'
[[ -z "$(e2e_stable | sed -n "${status_row}p" | tr -d ' ')" ]] ||
    fail "the viewer's status line shows in the editor: '$(e2e_stable | sed -n "${status_row}p")'"
e2e_keys C-q
e2e_wait_for '^ Frame 1 of 3 '
e2e_keys Escape
[[ "$(e2e_wait_exit)" == 0 ]] || fail "viewer exit status"
echo "PASS"
