# Keypad keys become the characters they bear, none of which but "/" is a
# command: no quit, no key code, no frame step; keypad "/" asks Find: as "/" does. Checked on terminals that describe the
# keypad in terminfo (xterm) and ones that do not (tmux, screen). After each
# keypad key a "]" must step exactly one frame: a key read as ESC would quit,
# one shown as a key code would swallow the "]", and keypad 5 read by its low
# byte alone would be a "]" of its own.
source "$E2E_LIB"
"$CMVFIXTURE" "$E2E_WORK/movie.cmv" --frames 3

for term in tmux-256color screen xterm-256color; do
    e2e_stop
    e2e_start "$term"
    e2e_wait_for '^ Frame 1 of 1 '
    e2e_load
    e2e_wait_for '^ Frame 1 of 3 '
    frame=1
    for key in KP7 KP8 KP9 KP4 KP5 KP6 KP1 KP2 KP3 KP0 KP. KPEnter KP+ KP- KP*; do
        echo "$term: $key" >&2
        e2e_keys "$key" ']'
        frame=$((frame % 3 + 1))
        e2e_wait_for "^ Frame $frame of 3 " 5
        e2e_viewer_running || fail "$term: viewer ended on $key"
    done
    e2e_keys KP/
    e2e_wait_for '^Find: ' 5
    e2e_keys Escape
    e2e_wait_for "^ Frame $frame of 3 " 5
    e2e_quit "$term"
done
echo "PASS"
