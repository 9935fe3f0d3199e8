# Shared set-up for the tmux benchmarks: a private tmux server at 80 x 25
# running the viewer in a work folder, and the viewer's CPU time.
# Source it after setting BENCH_NAME; it defines work, btmux, die, cpu_ticks,
# cpu_ns and start_viewer.
set -euo pipefail

: "${CELLCINE:?CELLCINE must point at the built viewer}"
: "${BENCH_NAME:?BENCH_NAME must name the benchmark}"
command -v tmux >/dev/null || { echo "$BENCH_NAME: tmux is not installed" >&2; exit 1; }

work=${BENCH_DIR:-$(mktemp -d)}/$BENCH_NAME-work
mkdir -p "$work"
socket="cellcine-bench-$$-$RANDOM"
btmux() { tmux -L "$socket" "$@"; }
trap 'btmux kill-server 2>/dev/null || true' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/movies.sh"

# die MESSAGE : reports a failure with the pane's screen and exits 1.
die() {
    echo "$BENCH_NAME: $*" >&2
    btmux capture-pane -p >&2 2>/dev/null || true
    exit 1
}

# cpu_ns PID : the CPU time PID has used, in nanoseconds: from
# /proc/PID/schedstat where the kernel keeps it, else from utime + stime,
# whose clock ticks (10 ms) are too coarse for an idle process.
cpu_ns() {
    local sched
    if sched=$(cat "/proc/$1/schedstat" 2>/dev/null) && [[ -n "$sched" ]]; then
        echo "${sched%% *}"
    else
        echo $(($(cpu_ticks "$1") * 1000000000 / $(getconf CLK_TCK)))
    fi
}

# cpu_ticks PID : utime + stime of PID in clock ticks.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$1/stat")
    stat=${stat##*) }
    read -r -a f <<<"$stat"
    # After "pid (comm) " the fields start at state (field 3): utime is field
    # 14, stime field 15.
    echo $((f[11] + f[12]))
}

# start_viewer : runs the viewer in $work, waits for its first screen and
# sets viewer_pid to the pane's process, which must be the viewer itself.
start_viewer() {
    printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >"$work/tmux.conf"
    btmux -f "$work/tmux.conf" new-session -d -x 80 -y 25 "cd '$work' && exec '$CELLCINE'"
    local deadline=$((SECONDS + 10))
    until btmux capture-pane -p | grep -q '^ Frame 1 of 1 '; do
        ((SECONDS < deadline)) || die "viewer did not start"
        sleep 0.05
    done
    viewer_pid=$(btmux display -p '#{pane_pid}')
    [[ "$(readlink "/proc/$viewer_pid/exe")" == "$(readlink -f "$CELLCINE")" ]] ||
        die "pane process $viewer_pid is not the viewer"
}
