# The load prompt takes its name from the numeric keypad: keypad 1, ".", 5
# and keypad Enter load 1.5.cmv.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/1.5.cmv" --size 80 25 --frames 3 --text 0 5 10 7 0 1 "keypad movie"
e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys KP1 KP. KP5
e2e_wait_for 'filename\? 1\.5 *$'
e2e_keys KPEnter
e2e_wait_for '^ Frame 1 of 3 '
row5=$(e2e_row 5)
[[ "$row5" == "          keypad movie"* ]] || fail "row 5: '$row5'"

# Back in the viewer, keypad keys are commands again, not text.
e2e_quit
echo "PASS"
