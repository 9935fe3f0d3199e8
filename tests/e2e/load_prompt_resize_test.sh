# The load prompt and terminal size changes: a resize while a name is being
# typed does not cut the name short, and the prompt reads a name on a
# terminal too small to show it (20 x 5, 2 x 2, 1 x 1), where ESC cancels it.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/small.cmv" --size 40 10 --frames 5
"$CMVFIXTURE" "$E2E_WORK/sma.cmv" --frames 7
"$CMVFIXTURE" "$E2E_WORK/movie.cmv" --frames 3
e2e_start
e2e_wait_for '^ Frame 1 of 1 '

e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys sma
e2e_wait_for 'filename\? sma *$'
# The resize reaches the viewer while it waits in the line read.
e2e_tmux resize-window -x 100 -y 30
e2e_stable >/dev/null
e2e_keys ll
e2e_wait_for 'filename\? small *$'
e2e_keys Enter
# The screen is centred: 10 columns and 2 rows in.
e2e_wait_for '^ {11}Frame 1 of [0-9]+ '
row0=$(e2e_row 2)
[[ "$row0" == "           Frame 1 of 5 "* ]] || fail "expected small.cmv to load: '$row0'"

# 20 columns: the input position (column 24) is off the window, but the
# prompt still reads a name. The mark in the top right corner points to the
# columns beyond.
e2e_tmux resize-window -x 20 -y 5
e2e_wait_for '^ Frame 1 of 5 *→$'
e2e_keys g
e2e_wait_for 'What is the filena'
e2e_keys Enter
e2e_wait_for '^ Frame 1 of 3 *→$'
e2e_tmux resize-window -x 2 -y 2
e2e_keys g sma Enter
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for '^ Frame 1 of 7       \[\]: Select Frame'
# ESC at a prompt too small to see cancels it, and the viewer goes on.
e2e_tmux resize-window -x 1 -y 1
e2e_keys g Escape
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for '^ Frame 1 of 7       \[\]: Select Frame'
e2e_viewer_running || fail "ESC at the prompt on 1 x 1 ended the viewer"

e2e_quit
echo "PASS"
