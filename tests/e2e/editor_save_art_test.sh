# Save as a name ending in .ans writes the current frame as ANSI art, after a
# question that says so, and the viewer then shows that art as the editor did.
source "$E2E_LIB"

cd "$E2E_WORK"
rm -f pic.* x.ans
printf '\033[1;33;44mHI\033[0m there\r\n\033[31m\333\334\337 \033[42;30mgreen\r\n\372\371' >pic.ans
cp pic.ans pic.orig
e2e_start tmux-256color --edit pic.ans
e2e_wait_for 'frame 1 of 1'
# An edit, so that what is written is the editor's frame, not the file's.
e2e_keys Down Down Right Right Right Q
e2e_wait_for '^[^ ]+ Q'
e2e_keys M-s
e2e_wait_for 'What is the filename\? +pic\.cmv'
e2e_keys C-u x.ans Enter
e2e_wait_for 'x\.ans: write the current frame only, as ANSI art\? \(y/n\)'
e2e_keys y
e2e_wait_for 'frame 1 written to x\.ans as ANSI art'
edited=$(e2e_stable -e | sed -n 2,3p)
# The movie itself is still unsaved and the art it came from untouched.
cmp -s pic.ans pic.orig || fail "pic.ans was written over"
e2e_keys Escape
e2e_wait_for 'Save changes to pic\.'
e2e_keys n
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
e2e_stop
[[ -e x.ans ]] || fail "x.ans was not written"
grep -q SAUCE00 x.ans || fail "x.ans has no SAUCE record"

e2e_start tmux-256color x.ans
# The viewer's status line covers the top row; the rows below are compared.
e2e_wait_for ' Q +$'
shown=$(e2e_stable -e | sed -n 2,3p)
[[ "$shown" == "$edited" ]] || fail "the viewer shows
$shown
where the editor showed
$edited"
e2e_quit
echo "PASS"
