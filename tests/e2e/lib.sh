# Shared helpers for end-to-end tests: each test runs the viewer in a private
# tmux server at 80 x 25 and reads the screen back with capture-pane.
# Source it, then call e2e_start. Every wait polls with a deadline.
set -euo pipefail

: "${CELLCINE:?CELLCINE must point at the built viewer}"
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

E2E_WORK=${E2E_WORK:-$(mktemp -d)}
E2E_SOCKET="cellcine-e2e-$$-$RANDOM"
E2E_STATUS="$E2E_WORK/exit-status"
mkdir -p "$E2E_WORK"
rm -f "$E2E_STATUS"

# Prints a failure with the current screen and exits non-zero.
fail() {
    echo "FAIL: $*" >&2
    echo "--- screen ---" >&2
    e2e_capture >&2 2>/dev/null || true
    exit 1
}

e2e_tmux() { tmux -L "$E2E_SOCKET" "$@"; }

e2e_cleanup() { e2e_tmux kill-server 2>/dev/null || true; }
trap e2e_cleanup EXIT

# e2e_start [TERM [ARG...]] : runs $CELLCINE ARG... in $E2E_WORK inside a
# wrapper shell that records the exit status (tmux may lose it) and the
# terminal's modes after the viewer (in $E2E_STATUS.stty), and outlives a
# Ctrl-C. $E2E_BEFORE, if set, is a command run first in the pane.
e2e_start() {
    local term=${1:-tmux-256color}
    (($# == 0)) || shift
    local conf="$E2E_WORK/tmux.conf" command
    printf 'set -g default-terminal %s\nset -g escape-time 0\nset -g remain-on-exit on\n' "$term" >"$conf"
    rm -f "$E2E_STATUS.stty"
    command=$(printf ' %q' "$CELLCINE" "$@")
    e2e_tmux -f "$conf" new-session -d -x 80 -y 25 \
        "cd '$E2E_WORK' && ${E2E_BEFORE:+$E2E_BEFORE &&} sh -c 'trap : INT; \"\$@\"; s=\$?; stty -a >\"\$0.stty\" 2>&1; echo \$s >\"\$0\"' '$E2E_STATUS'$command"
}

# e2e_start_recorded [TERM [ARG...]] : e2e_start with e2e_record_output in
# place before the viewer (or $E2E_BEFORE) writes its first byte.
e2e_start_recorded() {
    E2E_BEFORE="tmux -L '$E2E_SOCKET' wait-for e2e-recording${E2E_BEFORE:+ && $E2E_BEFORE}" e2e_start "$@"
    e2e_record_output
    e2e_tmux wait-for -S e2e-recording
}

# e2e_capture [-e] : the screen as text (with -e, SGR colour codes too).
e2e_capture() { e2e_tmux capture-pane -p -N "$@"; }

# e2e_keys KEY... : tmux send-keys.
e2e_keys() { e2e_tmux send-keys "$@"; }

# e2e_stable [-e] : a capture that did not change over two polls 50 ms apart,
# so a redraw that reached tmux in several writes is never seen half done.
e2e_stable() {
    local prev="" cur deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        cur=$(e2e_capture "$@")
        [[ "$cur" == "$prev" ]] && { printf '%s\n' "$cur"; return 0; }
        prev=$cur
        sleep 0.05
    done
    fail "screen never settled"
}

# e2e_wait_for PATTERN [SECONDS] [-e] : waits until the settled screen matches
# the extended regular expression PATTERN.
e2e_wait_for() {
    local pattern=$1 limit=${2:-10} flag=${3:-}
    local deadline=$((SECONDS + limit)) screen
    while ((SECONDS < deadline)); do
        screen=$(e2e_capture $flag)
        if grep -Eq -- "$pattern" <<<"$screen"; then
            e2e_stable $flag >/dev/null
            return 0
        fi
        sleep 0.05
    done
    fail "timed out waiting for /$pattern/"
}

# e2e_row N [-e] : row N (0-based) of the settled screen.
e2e_row() { e2e_stable ${2:-} | sed -n "$(($1 + 1))p"; }

# e2e_wait_exit [SECONDS] : waits for the viewer to end; prints its exit status.
e2e_wait_exit() {
    local deadline=$((SECONDS + ${1:-10}))
    while ((SECONDS < deadline)); do
        [[ -s "$E2E_STATUS" ]] && { cat "$E2E_STATUS"; return 0; }
        sleep 0.05
    done
    fail "viewer did not exit"
}

# e2e_quit [LABEL] : presses ESC and requires the viewer to exit with status 0.
e2e_quit() {
    e2e_keys Escape
    local status
    status=$(e2e_wait_exit)
    [[ "$status" == 0 ]] || fail "${1:+$1: }exit status $status"
}

# e2e_viewer_running : true while the viewer has not exited.
e2e_viewer_running() { [[ ! -s "$E2E_STATUS" ]]; }

# e2e_stop : ends the tmux server and forgets the exit status, so that
# e2e_start can run the viewer again in the same test.
e2e_stop() {
    local server deadline=$((SECONDS + 10))
    server=$(e2e_tmux display -p '#{pid}' 2>/dev/null || true)
    e2e_cleanup
    # kill-server returns before the server has gone, and a new session on
    # the socket could reach the dying server: wait until it has exited.
    while [[ -n "$server" ]] && kill -0 "$server" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.02; done
    [[ -z "$server" ]] || ! kill -0 "$server" 2>/dev/null || fail "the tmux server did not go away"
    rm -f "$E2E_STATUS" "$E2E_STATUS.stty"
}

# e2e_viewer_pid : the process id of the running viewer.
e2e_viewer_pid() {
    local deadline=$((SECONDS + 10)) exe pids pid
    exe=$(readlink -f "$CELLCINE")
    while ((SECONDS < deadline)); do
        pids=$(e2e_tmux display -p '#{pane_pid}')
        while [[ -n "$pids" ]]; do
            for pid in $pids; do
                [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$exe" ]] && { echo "$pid"; return 0; }
            done
            pids=$(for pid in $pids; do ps -o pid= --ppid "$pid" || true; done)
        done
        sleep 0.05
    done
    fail "no viewer process found"
}

# e2e_record_output : from now on, copies everything the pane's program
# writes to the terminal into $E2E_WORK/output.log.
e2e_record_output() {
    : >"$E2E_WORK/output.log"
    e2e_tmux pipe-pane -o "cat >>'$E2E_WORK/output.log'"
}

# e2e_expect_restored : after the viewer has ended, the terminal is back in
# its normal state: main screen, normal keypad and cursor keys, flow control,
# line input and echo on again, and the cursor shown again (seen in the
# output recorded by e2e_record_output; the viewer itself never shows the
# cursor outside the load prompt).
e2e_expect_restored() {
    local modes flag deadline=$((SECONDS + 10))
    modes=$(e2e_tmux display -p '#{alternate_on}#{keypad_flag}#{keypad_cursor_flag}')
    [[ "$modes" == 000 ]] || fail "terminal not restored: alternate screen, keypad, cursor keys = $modes"
    [[ -s "$E2E_STATUS.stty" ]] || fail "the terminal modes after the viewer were not recorded"
    for flag in ixon icanon echo; do
        grep -qw -- "$flag" "$E2E_STATUS.stty" && ! grep -qw -- "-$flag" "$E2E_STATUS.stty" ||
            fail "terminal mode $flag not restored: $(cat "$E2E_STATUS.stty")"
    done
    while ! grep -q $'\e\\[?25h' "$E2E_WORK/output.log"; do
        ((SECONDS < deadline)) || fail "the cursor was never shown again"
        sleep 0.05
    done
}

# e2e_load [KEY...] : "g", then the keys of a name (none: the default name),
# then Enter; returns once the frame view is back.
e2e_load() {
    e2e_keys g
    e2e_wait_for 'What is the filename\?'
    (($# == 0)) || e2e_keys "$@"
    e2e_keys Enter
    e2e_wait_for '^ Frame 1 of '
}

# Sends ESC, then resizes the window to COLS x ROWS well within the escape
# delay; the program must take the ESC as the Escape key and leave with 0.
e2e_escape_then_resize() {
    e2e_keys Escape
    e2e_tmux resize-window -x "$1" -y "$2"
    local status
    status=$(e2e_wait_exit)
    [[ "$status" == 0 ]] || fail "exit status $status after ESC and a resize"
}
