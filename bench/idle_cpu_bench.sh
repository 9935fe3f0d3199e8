# CPU use of the idle viewer: it runs in an 80 x 25 pane of a private tmux
# server with no key pressed for 10 seconds; its CPU time over that span (see
# cpu_ns in lib.sh), as a percentage of one core. The viewer still redraws ten
# times a second (an unchanged screen sends nothing to the terminal) and
# sleeps until each pass's deadline in between, so this is the cost of ten
# passes a second. Target: under 0.3% of one core. Exits 1 when missed.
BENCH_NAME=idle_cpu
source "$(dirname "$0")/lib.sh"

SPAN=10
start_viewer
pid=$viewer_pid

start_cpu=$(cpu_ns "$pid")
start_ns=$(date +%s%N)
sleep "$SPAN" # the measured span itself, not a wait for output
end_cpu=$(cpu_ns "$pid")
end_ns=$(date +%s%N)
btmux send-keys Escape

awk -v cpu_ns=$((end_cpu - start_cpu)) -v ns=$((end_ns - start_ns)) 'BEGIN {
    cpu = cpu_ns / 1e9; wall = ns / 1e9; pct = 100 * cpu / wall;
    printf "idle_cpu: %.4f s CPU over %.2f s wall = %.3f%% of one core (target under 0.3%%)\n", cpu, wall, pct;
    exit (pct < 0.3 ? 0 : 1)
}' || die "idle CPU over the 0.3% target"
