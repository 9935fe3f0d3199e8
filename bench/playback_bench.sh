# Wall time and CPU use of a 1000-tick playback of alternating full-screen
# frames in an 80 x 25 tmux pane (a private tmux server).
#
# Ticks 0..999 each show one of two frames that differ in every cell, so every
# tick redraws the whole screen; tick 1000 is the empty closing tick. The ideal
# is 1001 ticks x 10 ms = 10.01 s. The wall time runs from the first frame
# appearing in the pane to the frame view's status line coming back; both are
# seen by the same row-0 poll, so the poll's delay cancels out. Timing figures
# from a machine shared with other work are noisy: run it on a quiet one. The CPU time is
# the viewer's (see cpu_ns in lib.sh) over the same span.
# Target: within 0.5% of the ideal, and CPU_TARGET_PCT (below) of one core at
# most: the figure the viewer reached when its waits still polled the clock
# every millisecond. Exits 1 when missed.
CPU_TARGET_PCT=6
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"
BENCH_NAME=playback
source "$(dirname "$0")/lib.sh"

write_alternating_movie "$work/bench.cmv"

# row0 : the pane's top row.
row0() { btmux capture-pane -p -S 0 -E 0; }
# wait_row0 PATTERN SECONDS : polls row 0 until it matches PATTERN.
wait_row0() {
    local deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        [[ "$(row0)" =~ $1 ]] && return 0
        sleep 0.005
    done
    die "timed out waiting for row 0 to match /$1/"
}
# screen_has PATTERN SECONDS : polls the whole pane until it matches PATTERN.
screen_has() {
    local deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        grep -Eq -- "$1" <<<"$(btmux capture-pane -p)" && return 0
        sleep 0.02
    done
    die "timed out waiting for /$1/"
}
start_viewer
pid=$viewer_pid

btmux send-keys g
screen_has 'What is the filename\?' 10
btmux send-keys bench Enter
wait_row0 '^ Frame 1 of 2 ' 10

btmux send-keys p
wait_row0 '^[AB]0' 10
t0=$EPOCHREALTIME
c0=$(cpu_ns "$pid")
# Stay off the CPU for most of the run, so the poll does not compete with the
# viewer and tmux; the last 0.4 s are polled as tightly as the start was.
sleep 9.6
[[ "$(row0)" =~ ^\ Frame\  ]] && die "playback ended before 9.6 s"
wait_row0 '^ Frame 1 of 2 ' 30
t1=$EPOCHREALTIME
c1=$(cpu_ns "$pid")
btmux send-keys Escape

awk -v t0="$t0" -v t1="$t1" -v c="$((c1 - c0))" -v limit="$CPU_TARGET_PCT" 'BEGIN {
    ideal = 10.01
    wall = t1 - t0
    off = (wall - ideal) / ideal * 100
    cpu = c / 1e9
    share = cpu / wall * 100
    printf "playback: 1001 ticks of alternating full-screen frames, 80 x 25 tmux pane\n"
    printf "  wall %.3f s (ideal %.2f s, %+.2f%%)\n", wall, ideal, off
    printf "  cpu  %.3f s (%.1f%% of one core)\n", cpu, share
    ok = (off < 0 ? -off : off) <= 0.5 && share <= limit
    printf "  target (within 0.5%% of ideal, at most %s%% of one core): %s\n", limit, ok ? "met" : "MISSED"
    exit ok ? 0 : 1
}'
