# The load prompt and terminal size changes: a resize while a name is being
# typed does not cut the name short, and a terminal too narrow for the input
# position counts as an empty entry (movie.cmv).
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

# 20 columns: the input position (column 24) is off the window, so the
# prompt loads movie.cmv without waiting for a line. The mark in the top
# right corner points to the columns beyond.
e2e_tmux resize-window -x 20 -y 5
e2e_wait_for '^ Frame 1 of 5 *→$'
e2e_keys g
e2e_wait_for '^ Frame 1 of 3 *→$'
e2e_tmux resize-window -x 80 -y 25
e2e_wait_for '^ Frame 1 of 3       \[\]: Select Frame'

e2e_quit
echo "PASS"
