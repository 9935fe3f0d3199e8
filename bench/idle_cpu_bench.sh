# CPU use of the idle viewer: it runs in an 80 x 25 pane of a private tmux
# server with no key pressed for 10 seconds; its utime + stime from
# /proc/PID/stat over that span, as a percentage of one core. The viewer still
# redraws ten times a second, so this is the cost of idling plus ten passes a
# second. Target: under 5% of one core. Exits 1 when missed.
set -euo pipefail

: "${CELLCINE:?CELLCINE must point at the built viewer}"
command -v tmux >/dev/null || { echo "idle_cpu_bench: tmux is not installed" >&2; exit 1; }

SPAN=10
work=${BENCH_DIR:-$(mktemp -d)}/idle-work
mkdir -p "$work"
socket="cellcine-bench-$$-$RANDOM"
btmux() { tmux -L "$socket" "$@"; }
trap 'btmux kill-server 2>/dev/null || true' EXIT

die() {
    echo "idle_cpu_bench: $*" >&2
    exit 1
}

printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >"$work/tmux.conf"
btmux -f "$work/tmux.conf" new-session -d -x 80 -y 25 "cd '$work' && exec '$CELLCINE'"

# The viewer is the pane's process once its status line is up.
deadline=$((SECONDS + 10))
until btmux capture-pane -p | grep -q '^ Frame 1 of 1 '; do
    ((SECONDS < deadline)) || die "viewer did not start"
    sleep 0.05
done
pid=$(btmux display -p '#{pane_pid}')
[[ "$(readlink "/proc/$pid/exe")" == "$(readlink -f "$CELLCINE")" ]] || die "pane process $pid is not the viewer"

# Clock ticks of CPU (user + system) used so far by process $pid.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$pid/stat")
    stat=${stat##*) } # fields after the command name, from field 3 (state)
    read -r -a f <<<"$stat"
    echo $((f[11] + f[12])) # fields 14 and 15: utime, stime
}

hz=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$SPAN" # the measured span itself, not a wait for output
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)
btmux send-keys Escape

awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) 'BEGIN {
    cpu = t / hz; wall = ns / 1e9; pct = 100 * cpu / wall;
    printf "idle_cpu: %.2f s CPU over %.2f s wall = %.2f%% of one core\n", cpu, wall, pct;
    exit (pct < 5 ? 0 : 1)
}' || die "idle CPU over the 5% target"
