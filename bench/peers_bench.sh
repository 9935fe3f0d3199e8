# The viewer's playback against two other players on the same content, one
# after another in one run: `cellcine --play` on the playback benchmark's
# movie (1000 ticks of alternating full screens, see write_alternating_movie
# in lib.sh), `asciinema play` on its asciicast export (cmvtool export
# --asciicast) and `ttyplay` on a ttyrec of that export (written by peers.py).
# Each player runs alone in an 80 x 25 pane of a tmux server of its own, so
# the server's CPU time is the cost of drawing that player's output.
#
# For each player: its own CPU time (its rusage, start-up included), in
# seconds and as a share of its wall time; the tmux server's CPU time over the
# same run; the bytes the player wrote per tick (all it wrote over the 1000
# ticks). ROUNDS rounds (3 by default) run the three players in turn; the
# figures compared are each player's median. On a busy machine ttyplay drops
# delays once it falls behind (it has played this 10 s recording in under a
# second), which inflates its share of wall time: its CPU seconds are printed
# too.
# Targets: cellcine's CPU share no more than asciinema's; tmux's CPU for
# cellcine no more than for asciinema; at most 24.4 KB written per full
# change. Exits 1 when missed.
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"
: "${CMVTOOL:?CMVTOOL must point at cmvtool}"
BENCH_NAME=peers
source "$(dirname "$0")/lib.sh"
ROUNDS=${ROUNDS:-3}
helper=$(cd "$(dirname "$0")" && pwd)/peers.py
for tool in asciinema ttyplay python3; do
    command -v "$tool" >/dev/null || { echo "$BENCH_NAME: $tool is not installed (make bench installs it)" >&2; exit 1; }
done

write_alternating_movie "$work/bench.cmv"
"$CMVTOOL" export --asciicast "$work/bench.cmv" -o "$work/bench.cast"
python3 "$helper" ttyrec "$work/bench.cast" "$work/bench.ttyrec"

# play NAME COMMAND... : runs COMMAND through peers.py in a fresh tmux server
# at 80 x 25; leaves its report in $work/NAME.report and the server's CPU
# time (ns) over the run in $work/NAME.tmux.
play() {
    local name=$1 sock="cellcine-peers-$$-$1" server c0 c1
    shift
    printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >"$work/tmux.conf"
    rm -f "$work/$name.report"
    local command
    command=$(printf ' %q' python3 "$helper" run "$work/$name.report" "$@")
    tmux -L "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
        "cd '$work' && tmux -L '$sock' wait-for go &&$command; tmux -L '$sock' wait-for -S done"
    server=$(tmux -L "$sock" display -p '#{pid}')
    c0=$(cpu_ns "$server")
    tmux -L "$sock" wait-for -S go
    timeout 60 tmux -L "$sock" wait-for done || die "$name did not finish"
    c1=$(cpu_ns "$server")
    tmux -L "$sock" kill-server 2>/dev/null || true
    echo $((c1 - c0)) >"$work/$name.tmux"
    [[ -s "$work/$name.report" ]] || die "$name left no report"
}

: >"$work/runs"
for round in $(seq 1 "$ROUNDS"); do
    play cellcine "$CELLCINE" --play bench.cmv
    play asciinema asciinema play -i 1000 bench.cast
    play ttyplay ttyplay bench.ttyrec
    for name in cellcine asciinema ttyplay; do
        echo "$round $name $(cat "$work/$name.report") $(cat "$work/$name.tmux")" >>"$work/runs"
    done
done

awk -v rounds="$ROUNDS" '
function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    name = $2; k = ++n[name]
    wall[name, k] = $3; cpu[name, k] = $4 + $5; tmux[name, k] = $8 / 1e9; bytes[name, k] = $6 / 1000
    printf "  round %d %-9s wall %6.3f s  own cpu %.3f s (%.4f of wall)  tmux cpu %.3f s (%.4f of wall)  %5.0f bytes/tick  exit %d\n",
        $1, name, $3, $4 + $5, ($4 + $5) / $3, $8 / 1e9, $8 / 1e9 / $3, $6 / 1000, $7
}
END {
    split("cellcine asciinema ttyplay", names, " ")
    for (q = 1; q <= 3; q++) {
        p = names[q]
        for (i = 1; i <= n[p]; i++) {
            a1[i] = cpu[p, i] / wall[p, i]; a2[i] = tmux[p, i] / wall[p, i]; a3[i] = cpu[p, i]; a4[i] = tmux[p, i]
            a5[i] = bytes[p, i]; a6[i] = wall[p, i]
        }
        S[p] = median(a1, n[p]); T[p] = median(a2, n[p]); C[p] = median(a3, n[p]); X[p] = median(a4, n[p])
        B[p] = median(a5, n[p]); W[p] = median(a6, n[p])
    }
    printf "peers: 1000 ticks of alternating full screens, 80 x 25 tmux panes, medians of %d rounds\n", rounds
    printf "  %-9s %8s %14s %14s %12s %12s %10s\n", "player", "wall s", "own cpu/wall", "tmux cpu/wall", "own cpu s", "tmux cpu s", "bytes/tick"
    for (q = 1; q <= 3; q++) {
        p = names[q]
        printf "  %-9s %8.3f %14.4f %14.4f %12.3f %12.3f %10.0f\n", p, W[p], S[p], T[p], C[p], X[p], B[p]
    }
    for (q = 2; q <= 3; q++) {
        p = names[q]
        printf "  cellcine / %-9s: own cpu/wall %.2f, tmux cpu/wall %.2f, own cpu s %.2f, tmux cpu s %.2f, bytes %.2f\n",
            p, S["cellcine"] / S[p], T["cellcine"] / T[p], C["cellcine"] / C[p], X["cellcine"] / X[p], B["cellcine"] / B[p]
    }
    ok = S["cellcine"] <= S["asciinema"] && T["cellcine"] <= T["asciinema"] && B["cellcine"] <= 24400
    printf "  target (own and tmux cpu/wall no more than asciinema'"'"'s, at most 24400 bytes a full change): %s\n", ok ? "met" : "MISSED"
    exit ok ? 0 : 1
}' "$work/runs"
