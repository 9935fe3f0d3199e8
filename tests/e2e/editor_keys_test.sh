# The editor's keys through the one decoder: ESC then at once a resize leaves
# the editor; Alt+? lists the current mode's keys until the next key;
# Ctrl+C, Ctrl+X and Ctrl+V on a block; flips mirror the glyphs; a moved
# block that Esc drops goes back where it was; and the interrupt character
# is back when the editor ends.
source "$E2E_LIB"
cd "$E2E_WORK"
rm -f m.cmv

# help_gone : waits until the help no longer covers the screen. (A key sent
# with ESC in one write would be an Alt chord, so ESC goes alone.)
help_gone() {
    local deadline=$((SECONDS + 10))
    while e2e_capture | grep -q '^┌─ Keys'; do
        ((SECONDS < deadline)) || fail "the help stays"
        sleep 0.05
    done
}

# ESC, then a resize well within the escape delay: the ESC is the Escape key.
E2E_BEFORE="export ESCDELAY=3000" e2e_start tmux-256color --edit m.cmv
e2e_wait_for 'frame 1 of 1'
e2e_escape_then_resize 80 24
e2e_stop

e2e_start_recorded tmux-256color --edit m.cmv
e2e_wait_for 'frame 1 of 1.*Alt\+\? keys'

# The help: the canvas's keys and the frame keys, until the next key; ESC
# only closes it.
e2e_keys M-?
e2e_wait_for 'Keys on the canvas'
screen=$(e2e_stable)
for want in 'Alt\+G +choose a glyph' 'F1-F10 Alt\+0-9 +glyph 1-10' 'Ctrl\+Z Ctrl\+Y +undo / redo' \
    'PgUp PgDn +previous / next frame' 'Alt\+\? +this help'; do
    grep -Eq "$want" <<<"$screen" || fail "the help lacks /$want/"
done
e2e_keys Escape
help_gone
e2e_viewer_running || fail "ESC over the help left the editor"

# Ctrl+C copies, Ctrl+V pastes, Ctrl+X cuts; the help on a selection lists them.
e2e_keys AB Home S-Right M-?
e2e_wait_for 'Keys on a selection'
e2e_wait_for 'Ctrl\+C Ctrl\+X +clipboard: copy / cut'
e2e_keys Escape
help_gone
e2e_keys C-c
e2e_wait_for 'copied: Ctrl\+V pastes'
e2e_keys Down Home C-v Enter
e2e_wait_for '^AB'
[[ "$(e2e_row 1)" == AB* ]] || fail "Ctrl+V did not paste the copy on row 2: $(e2e_row 1)"
e2e_keys Up Home S-Right C-x
e2e_wait_for 'cut: Ctrl\+V pastes'
[[ "$(e2e_row 0)" == "  "* ]] || fail "Ctrl+X left the block: $(e2e_row 0)"
e2e_viewer_running || fail "Ctrl+C or Ctrl+X ended the editor"
e2e_keys Down Down Home C-v Enter
e2e_wait_for 'frame 1 of 1'
[[ "$(e2e_row 2)" == AB* ]] || fail "Ctrl+V did not paste the cut block: $(e2e_row 2)"

# Flips mirror: left-right on a row, top-bottom on a column.
e2e_keys Down Home
e2e_keys -l '▌/(<[{'
e2e_keys Home S-Right S-Right S-Right S-Right S-Right x
e2e_wait_for '^\}\]>\)\\▐'
e2e_keys Down Home
e2e_keys -l '▀'
e2e_keys Down Home
e2e_keys -l '┌'
e2e_keys Up Home S-Down y
e2e_wait_for '^└'
[[ "$(e2e_row 5)" == ▄* ]] || fail "top-bottom flip: row 6 is $(e2e_row 5)"

# m, then Esc: the block goes back where it was.
e2e_keys Down Down Home MOVE Home S-Right S-Right S-Right m Down Right Right Escape
e2e_wait_for 'frame 1 of 1'
[[ "$(e2e_row 7)" == MOVE* ]] || fail "m then Esc did not put the block back: $(e2e_row 7)"
[[ "$(e2e_row 8)" == "  "* ]] || fail "m then Esc left a copy: $(e2e_row 8)"

# Leaving: the interrupt and suspend characters are back.
e2e_keys C-q
e2e_wait_for 'Save changes'
e2e_keys n
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
grep -Eq 'intr = \^C' "$E2E_STATUS.stty" || fail "the interrupt character is not back: $(cat "$E2E_STATUS.stty")"
grep -Eq 'susp = \^Z' "$E2E_STATUS.stty" || fail "the suspend character is not back"
e2e_expect_restored
echo "PASS"
