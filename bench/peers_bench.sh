# The viewer's playback against two other players on the same content, one
# after another in one run, for two movies: the stress movie (the playback
# benchmark's 1000 ticks of alternating full screens, see
# write_alternating_movie in lib.sh) and the demo movie (DEMO_MOVIE, the
# build's demo/movie.cmv: 14 s of changes here and there over a still
# picture). Each is played by `cellcine --play`, by `asciinema play` of its
# asciicast export (cmvtool export --asciicast) and by `ttyplay` of a ttyrec
# of that export (written by peers.py). Each player runs alone in an 80 x 25
# pane of a tmux server of its own, so the server's CPU time is the cost of
# drawing that player's output.
#
# For each player: its own CPU time (its rusage, start-up included), in
# seconds and as a share of its wall time; the tmux server's CPU time over the
# same run; the bytes the player wrote per tick of the movie. ROUNDS rounds
# (3 by default) run the players in turn; the figures compared are each
# player's median. On a busy machine ttyplay drops delays once it falls behind
# (it has played the 10 s stress recording in under a second), which shortens
# its wall time; the targets are on CPU seconds, the same work for each.
# Targets, for each movie: cellcine's own CPU seconds no more than ttyplay's
# and asciinema's; tmux's CPU seconds for cellcine no more than for either;
# and at most 24.4 KB written per full change of the stress movie. Prints the
# ratios cellcine / peer; exits 1 when a target is missed.
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"
: "${CMVTOOL:?CMVTOOL must point at cmvtool}"
: "${DEMO_MOVIE:?DEMO_MOVIE must point at the demo movie}"
BENCH_NAME=peers
source "$(dirname "$0")/lib.sh"
ROUNDS=${ROUNDS:-3}
helper=$(cd "$(dirname "$0")" && pwd)/peers.py
for tool in asciinema ttyplay python3; do
    command -v "$tool" >/dev/null || { echo "$BENCH_NAME: $tool is not installed (make bench installs it)" >&2; exit 1; }
done

write_alternating_movie "$work/stress.cmv"
cp "$DEMO_MOVIE" "$work/demo.cmv"
for movie in stress demo; do
    "$CMVTOOL" export --asciicast "$work/$movie.cmv" -o "$work/$movie.cast"
    python3 "$helper" ttyrec "$work/$movie.cast" "$work/$movie.ttyrec"
done
# Ticks each movie plays, for the bytes per tick.
ticks_stress=1000
ticks_demo=$("$CMVTOOL" info "$work/demo.cmv" | sed -n 's/^duration: \([0-9]*\) ticks.*/\1/p')
[[ -n "$ticks_demo" ]] || die "no duration for the demo movie"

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
    for movie in stress demo; do
        play cellcine "$CELLCINE" --play "$movie.cmv"
        play asciinema asciinema play -i 1000 "$movie.cast"
        play ttyplay ttyplay "$movie.ttyrec"
        ticks_var=ticks_$movie
        for name in cellcine asciinema ttyplay; do
            echo "$movie ${!ticks_var} $round $name $(cat "$work/$name.report") $(cat "$work/$name.tmux")" >>"$work/runs"
        done
    done
done

awk -v rounds="$ROUNDS" '
function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
# Fields: movie ticks round player wall user system bytes exit tmux-ns
{
    m = $1; p = $4; k = ++n[m, p]; ticks[m] = $2
    wall[m, p, k] = $5; cpu[m, p, k] = $6 + $7; tmux[m, p, k] = $10 / 1e9; bytes[m, p, k] = $8 / $2
    printf "  %-6s round %d %-9s wall %6.3f s  own cpu %.3f s (%.4f of wall)  tmux cpu %.3f s  %5.0f bytes/tick  exit %d\n",
        m, $3, p, $5, $6 + $7, ($6 + $7) / $5, $10 / 1e9, $8 / $2, $9
}
END {
    split("cellcine asciinema ttyplay", names, " ")
    split("stress demo", movies, " ")
    ok = 1
    for (v = 1; v <= 2; v++) {
        m = movies[v]
        for (q = 1; q <= 3; q++) {
            p = names[q]
            for (i = 1; i <= n[m, p]; i++) {
                a1[i] = cpu[m, p, i] / wall[m, p, i]; a2[i] = cpu[m, p, i]; a3[i] = tmux[m, p, i]
                a4[i] = bytes[m, p, i]; a5[i] = wall[m, p, i]
            }
            S[p] = median(a1, n[m, p]); C[p] = median(a2, n[m, p]); X[p] = median(a3, n[m, p])
            B[p] = median(a4, n[m, p]); W[p] = median(a5, n[m, p])
        }
        printf "peers, %s movie: %d ticks, 80 x 25 tmux panes, medians of %d rounds\n", m, ticks[m], rounds
        printf "  %-9s %8s %14s %12s %12s %10s\n", "player", "wall s", "own cpu/wall", "own cpu s", "tmux cpu s", "bytes/tick"
        for (q = 1; q <= 3; q++) {
            p = names[q]
            printf "  %-9s %8.3f %14.4f %12.3f %12.3f %10.0f\n", p, W[p], S[p], C[p], X[p], B[p]
        }
        for (q = 2; q <= 3; q++) {
            p = names[q]
            printf "  cellcine / %-9s: own cpu s %.2f, tmux cpu s %.2f, bytes %.2f, own cpu/wall %.2f\n",
                p, C["cellcine"] / C[p], X["cellcine"] / X[p], B["cellcine"] / B[p], S["cellcine"] / S[p]
            if (C["cellcine"] > C[p] || X["cellcine"] > X[p]) ok = 0
        }
        if (m == "stress" && B["cellcine"] > 24400) ok = 0
    }
    printf "  target (own and tmux cpu s no more than ttyplay'"'"'s and asciinema'"'"'s, at most 24400 bytes a full change): %s\n", ok ? "met" : "MISSED"
    exit ok ? 0 : 1
}' "$work/runs"
