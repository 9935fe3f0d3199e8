# The editor suspended by a signal under a shell with job control: mouse
# reporting is off while it is stopped and on again once it is resumed, the
# picture is back without a key press, and Ctrl+Z is still undo rather than
# a suspend.
source "$E2E_LIB"

# flags_become VALUE : waits until the pane's mouse flags (button, SGR) are VALUE.
flags_become() {
    local deadline=$((SECONDS + 10))
    until [[ "$(e2e_tmux display -p '#{mouse_button_flag}#{mouse_sgr_flag}')" == "$1" ]]; do
        ((SECONDS < deadline)) || fail "mouse flags never became $1"
        sleep 0.05
    done
}

rm -f "$E2E_WORK/s.cmv"
printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >"$E2E_WORK/tmux.conf"
e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -x 80 -y 25 "cd '$E2E_WORK' && PS1='ready> ' exec bash --norc -i"
e2e_wait_for '^ready> '
e2e_keys "$(printf '%q' "$CELLCINE") --edit s.cmv" Enter
e2e_wait_for 'frame 1 of 1'
flags_become 11
e2e_keys Q
e2e_wait_for '^Q +$'
kill -TSTP "$(e2e_viewer_pid)"
e2e_wait_for 'Stopped'
flags_become 00
e2e_keys fg Enter
flags_become 11
e2e_wait_for '^Q +$'
e2e_wait_for '^\*  2,1 .*frame 1 of 1'
e2e_keys A B C-z
e2e_wait_for '^QA +$'
e2e_keys C-q n
e2e_wait_for '^ready> $'
flags_become 00
echo "PASS"
