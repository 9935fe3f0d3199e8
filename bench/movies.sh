# The benchmarks' movies, written by our own tools.

# write_alternating_movie FILE : the playback benchmarks' movie: ticks 0..999
# each show one of two frames with different text and colours on every row,
# so no cell of one frame equals the same cell of the other and every tick
# redraws the whole screen. Needs CMVFIXTURE.
write_alternating_movie() {
    : "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"
    local args=(--frames 2) row a b tick
    for row in $(seq 0 24); do
        a=$(printf 'A%02d-abcdefghijklmnopqrstuvwxyz' "$row")
        b=$(printf 'B%02d+ZYXWVUTSRQPONMLKJIHGFEDCBA' "$row")
        a=$(printf '%s%s%s' "$a" "$a" "$a")
        b=$(printf '%s%s%s' "$b" "$b" "$b")
        args+=(--text 0 "$row" 0 $((row % 8)) $(((row + 1) % 8)) $((row % 2)) "${a:0:80}")
        args+=(--text 1 "$row" 0 $(((row + 3) % 8)) $(((row + 5) % 8)) $(((row + 1) % 2)) "${b:0:80}")
    done
    for tick in $(seq 0 999); do args+=(--cue $((tick % 2)) "$tick" "$tick" 0); done
    "$CMVFIXTURE" "$1" "${args[@]}"
}

# write_full_frames_description FILE : a description of 1000 distinct full
# frames, each shown for 10 ticks: letters and colours shift from one frame to
# the next, so every cell changes.
write_full_frames_description() {
    awk 'BEGIN {
        split("blue green cyan red magenta yellow white black", name, " ")
        for (i = 0; i < 8; i++) printf "color %c %s %s\n", 97 + i, name[i + 1], name[(i + 3) % 8 + 1]
        for (f = 0; f < 1000; f++) {
            printf "frame f%d\n", f
            for (r = 0; r < 25; r++) {
                row = "|"
                for (c = 0; c < 80; c++) row = row sprintf("%c", 33 + (f * 7 + r * 3 + c) % 94)
                print row
            }
            print "colors"
            for (r = 0; r < 25; r++) {
                row = "|"
                for (c = 0; c < 80; c++) row = row sprintf("%c", 97 + (f + r + int(c / 4)) % 8)
                print row
            }
            print "end"
            printf "cue f%d %d %d\n", f, f * 10, f * 10 + 9
        }
    }' >"$1"
}
