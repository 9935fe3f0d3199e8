# The viewer ends when its terminal goes away. Under `make run`, make is the
# session leader: when the terminal closes, make alone receives SIGHUP and
# waits for the viewer, which must notice the hang-up itself and end as on
# SIGHUP rather than live on, polling a terminal that no longer exists.
source "$E2E_LIB"
command -v make >/dev/null || fail "make is not installed"

printf 'run:\n\tcd %q && exec %q\n' "$E2E_WORK" "$CELLCINE" >"$E2E_WORK/Makefile"
printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >"$E2E_WORK/tmux.conf"
e2e_tmux -f "$E2E_WORK/tmux.conf" new-session -d -x 80 -y 25 "exec make -s -f '$E2E_WORK/Makefile' run"
e2e_wait_for '^ Frame 1 of 1 '
viewer=$(e2e_viewer_pid)
make_pid=$(e2e_tmux display -p '#{pane_pid}')
[[ "$(readlink "/proc/$make_pid/exe")" == */make ]] || fail "the pane does not run make"

# gone PID : true once PID has ended (exited, or a zombie awaiting its parent).
gone() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
    [[ "$state" == Z* ]]
}

e2e_tmux kill-server
deadline=$((SECONDS + 10))
until gone "$viewer"; do
    ((SECONDS < deadline)) || fail "the viewer (pid $viewer) lives on after its terminal closed"
    sleep 0.05
done
until gone "$make_pid"; do
    ((SECONDS < deadline)) || fail "make (pid $make_pid) still waits for the viewer"
    sleep 0.05
done
echo "PASS"
