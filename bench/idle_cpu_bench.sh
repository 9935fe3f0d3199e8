# CPU use of the idle viewer: it runs in an 80 x 25 pane of a private tmux
# server with no key pressed for 10 seconds; its utime + stime from
# /proc/PID/stat over that span, as a percentage of one core. The viewer still
# redraws ten times a second, so this is the cost of idling plus ten passes a
# second. Target: under 5% of one core. Exits 1 when missed.
BENCH_NAME=idle_cpu
source "$(dirname "$0")/lib.sh"

SPAN=10
start_viewer
pid=$viewer_pid

hz=$(getconf CLK_TCK)
start_ticks=$(cpu_ticks "$pid")
start_ns=$(date +%s%N)
sleep "$SPAN" # the measured span itself, not a wait for output
end_ticks=$(cpu_ticks "$pid")
end_ns=$(date +%s%N)
btmux send-keys Escape

awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) 'BEGIN {
    cpu = t / hz; wall = ns / 1e9; pct = 100 * cpu / wall;
    printf "idle_cpu: %.2f s CPU over %.2f s wall = %.2f%% of one core\n", cpu, wall, pct;
    exit (pct < 5 ? 0 : 1)
}' || die "idle CPU over the 5% target"
