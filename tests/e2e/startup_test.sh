# The first screen: status line, blank frame, and ESC quits cleanly.
source "$E2E_LIB"
e2e_start
e2e_wait_for '^ Frame 1 of 1 '
row0=$(e2e_row 0)
[[ "$row0" == " Frame 1 of 1       []: Select Frame    g: Load   p: Play   ESC: Quit"* ]] || fail "status line: '$row0'"
e2e_keys Escape
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
echo "PASS"
