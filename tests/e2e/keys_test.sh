# Keys as a terminal user presses them: arrows, Home and End move between
# frames; Alt chords and modified keys the terminal description names only
# in its extended capabilities do nothing (they used to quit); Ctrl-S does
# not freeze the display; "q" quits.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/five.cmv" --size 40 10 --frames 5

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_load five
e2e_wait_for '^ Frame 1 of 5 '

# step KEY... FRAME : presses the keys, then waits for "Frame FRAME of 5".
step() {
    local frame=${*: -1}
    e2e_keys "${@:1:$#-1}"
    e2e_wait_for "^ Frame $frame of 5 "
}

step Right 2
step Left 1
step Left 5
step Home 1
step End 5
step Right 1

# An Alt chord is no command: Alt+] does not step and Alt+x does not quit;
# the "[" after them is read as a key of its own.
step M-x M-] '[' 5
e2e_viewer_running || fail "an Alt chord ended the viewer"
# Ctrl+Shift+End arrives as a key code curses assigns at run time (kEND6),
# whose low byte is ESC.
step C-S-End ']' 1
e2e_viewer_running || fail "Ctrl+Shift+End ended the viewer"

# Flow control is off: after Ctrl-S the display still follows the keys.
step C-s ']' 2
step C-q ']' 3

e2e_record_output
e2e_keys q
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || fail "q: exit status $status"
e2e_expect_restored
echo "PASS"
