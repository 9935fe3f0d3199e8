# ESC at the load prompt cancels it: nothing is loaded, the view returns as
# it was (same frame) and the movie keeps its cues. Backspace and Ctrl-U
# still edit the name, with the cursor after it; "q" skips playback to the
# end.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/cued.cmv" --size 40 10 --frames 5 \
    --fill 0 97 2 0 0 --fill 2 99 3 0 0 --fill 4 101 6 0 1 --cue 4 0 99999 0
"$CMVFIXTURE" "$E2E_WORK/other.cmv" --frames 2

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_load cued
e2e_keys ']' ']'
e2e_wait_for '^ Frame 3 of 5 '

e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys other
e2e_wait_for 'filename\? other *$'
e2e_keys Escape
e2e_wait_for '^ Frame 3 of 5 '
[[ "$(e2e_row 1)" == "$(printf 'c%.0s' {1..40})+"* ]] || fail "frame 3 is not shown again: '$(e2e_row 1)'"

# The cue survived: playback shows frame 5 over the screen until "q" skips.
e2e_keys p
e2e_wait_for '^eeeeeeeeee'
e2e_keys q
e2e_wait_for '^ Frame 3 of 5 ' 5
e2e_viewer_running || fail "q during playback ended the viewer"

# Line editing: Ctrl-U empties the line, Backspace removes one character.
e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys junk C-u otherx
e2e_wait_for 'filename\? otherx *$'
e2e_keys BSpace
e2e_wait_for 'filename\? other *$'
# The name is drawn as part of the picture; the visible cursor stands after it.
cursor=$(e2e_tmux display -p '#{cursor_flag} #{cursor_y} #{cursor_x}')
[[ "$cursor" == "1 1 29" ]] || fail "prompt cursor (shown, row, column): $cursor"
e2e_keys Enter
e2e_wait_for '^ Frame 1 of 2 '
[[ "$(e2e_tmux display -p '#{cursor_flag}')" == 0 ]] || fail "the cursor is still shown after the prompt"

e2e_quit
echo "PASS"
