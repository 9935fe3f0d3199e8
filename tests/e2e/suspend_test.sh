# Ctrl-Z and a later SIGCONT: curses redraws its own idea of the screen when
# the viewer resumes, and the viewer must then draw its picture again.
source "$E2E_LIB"
e2e_start
e2e_wait_for '^ Frame 1 of 1 '
pid=$(e2e_viewer_pid)
e2e_keys C-z
# The pane has no job control, so the stop does not last: curses resumes at
# once and blanks the screen with its own picture, until the continue signal.
deadline=$((SECONDS + 10))
while e2e_capture | grep -q 'Frame 1 of 1'; do
    ((SECONDS < deadline)) || fail "Ctrl-Z did not reach the viewer"
    sleep 0.05
done
kill -CONT "$pid"
e2e_wait_for '^ Frame 1 of 1 .*ESC: Quit'
e2e_viewer_running || fail "viewer ended on a suspend"
e2e_quit
echo "PASS"
