# The status line and the frame's row 0: on a row of its own above the screen
# when the terminal has one (80 x 26, 100 x 30), over row 0 on 80 x 25, where
# Tab hides it until the next key; "?" lists the keys until the next key.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/top.cmv" --frames 2 --text 0 0 0 7 0 1 "TOP ROW OF THE FRAME" \
    --text 0 24 0 7 0 1 "BOTTOM ROW"
hints='Frame 1 of 2       \[\]: Select Frame    g: Load   p: Play   \?: Help   ESC: Quit'

e2e_start tmux-256color top.cmv
e2e_wait_for "^ $hints"
[[ "$(e2e_row 24)" == "BOTTOM ROW"* ]] || fail "80 x 25: bottom row '$(e2e_row 24)'"
# Tab shows row 0 until the next key, which acts as well.
e2e_keys Tab
e2e_wait_for '^TOP ROW OF THE FRAME'
e2e_keys ']'
e2e_wait_for '^ Frame 2 of 2 '

e2e_tmux resize-window -x 80 -y 26
e2e_keys '['
e2e_wait_for "^ $hints"
[[ "$(e2e_row 1)" == "TOP ROW OF THE FRAME"* ]] || fail "80 x 26: row 1 '$(e2e_row 1)'"
[[ "$(e2e_row 25)" == "BOTTOM ROW"* ]] || fail "80 x 26: bottom row '$(e2e_row 25)'"

e2e_tmux resize-window -x 100 -y 30
e2e_wait_for "^ {10} $hints"
[[ "$(e2e_row 2)" == "           Frame 1 of 2 "* ]] || fail "100 x 30: status row '$(e2e_row 2)'"
[[ "$(e2e_row 3)" == "          TOP ROW OF THE FRAME"* ]] || fail "100 x 30: row 3 '$(e2e_row 3)'"
[[ "$(e2e_row 27)" == "          BOTTOM ROW"* ]] || fail "100 x 30: bottom row '$(e2e_row 27)'"

# "?" lists the keys of viewing and of playing, until the next key.
e2e_tmux resize-window -x 80 -y 25
e2e_keys '?'
e2e_wait_for 'While playing:'
screen=$(e2e_stable)
for want in 'Keys:' 'next / previous frame' 'open a file' 'hide the status line' 'pause / resume' 'quit'; do
    grep -qF -- "$want" <<<"$screen" || fail "the help panel lacks '$want'"
done
e2e_keys x
e2e_wait_for "^ $hints"
grep -q 'While playing:' <<<"$(e2e_stable)" && fail "the help panel outlived the next key"
e2e_quit
echo "PASS"
