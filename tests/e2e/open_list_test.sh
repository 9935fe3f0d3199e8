# Several files, and folders: ">" and "<" move through the list and skip a
# file that fails, whose reason shows on the status line and again on standard
# error once the terminal is restored; the file line shows where the list is,
# below the screen when the terminal has a spare row, else on row 0.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/one.cmv" --frames 1 --fill 0 49 7 0 0
printf '\033[2;1HTWO' >"$E2E_WORK/two.ans"
printf 'nonsense' >"$E2E_WORK/bad.cmv"
mkdir -p "$E2E_WORK/pack"
printf '\033[2;1HALPHA' >"$E2E_WORK/pack/b alpha.ans"
printf '\033[2;1HBETA' >"$E2E_WORK/pack/c beta.asc"
printf 'just notes\n' >"$E2E_WORK/pack/a readme.txt"

# Standard error goes to a file: tmux may not keep what a dying pane printed last.
E2E_BEFORE='exec 2>errors.txt' e2e_start tmux-256color one.cmv bad.cmv two.ans
e2e_wait_for '^ Frame 1 of 1 +1/3 one\.cmv'
[[ "$(e2e_row 1)" == 1111* ]] || fail "first file: '$(e2e_row 1)'"
e2e_keys '>'
e2e_wait_for 'bad\.cmv: '
e2e_wait_for '^TWO'
e2e_keys ']'
e2e_wait_for '3/3 two\.ans'
e2e_keys '>'
e2e_wait_for 'no next file'
e2e_keys '<'
e2e_wait_for 'bad\.cmv: '
[[ "$(e2e_row 1)" == 1111* ]] || fail "back to the first file: '$(e2e_row 1)'"
e2e_keys Escape
[[ "$(e2e_wait_exit)" == 0 ]] || fail "exit status after a list with a bad file"
errors=$(cat "$E2E_WORK/errors.txt")
[[ "$errors" == "cellcine: bad.cmv: frame count "*" at byte offset 0" ]] ||
    fail "the failure is reported once on standard error: '$errors'"
e2e_stop

# A folder gives its recognised files by name; a terminal with a row to spare
# below the status line's shows the file line there.
e2e_start tmux-256color pack
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^1/2 b alpha\.ans'
e2e_wait_for '^ALPHA'
e2e_keys '>'
e2e_wait_for '^2/2 c beta\.asc'
[[ "$(e2e_row 0)" == *"[]: Select Frame"* ]] || fail "the key hints give way only without a spare row"
e2e_quit folder
e2e_stop

# Nothing opens: one line for each file, exit status 1.
E2E_BEFORE='exec 2>errors.txt' e2e_start tmux-256color bad.cmv missing.ans
[[ "$(e2e_wait_exit)" == 1 ]] || fail "exit status when nothing opens"
errors=$(cat "$E2E_WORK/errors.txt")
[[ "$errors" == "cellcine: bad.cmv: "*$'\n'"cellcine: missing.ans: no such file" ]] ||
    fail "each failure on a line: '$errors'"
e2e_stop

# --play plays the list in order and ends with status 0; art shows for --hold
# ticks, under the file line.
e2e_start tmux-256color --play --hold 150 two.ans pack
e2e_tmux resize-window -x 80 -y 26
e2e_wait_for '^TWO'
e2e_wait_for '^2/3 b alpha\.ans' 5
e2e_wait_for '^ALPHA' 5
e2e_wait_for '^3/3 c beta\.asc' 5
[[ "$(e2e_wait_exit 10)" == 0 ]] || fail "--play over a list: exit status"
echo "PASS"
