# The animated GIF export as a user runs it: `cmvtool export --gif` under
# /usr/bin/time, on a movie of 1000 frames in which every cell changes from
# one frame to the next (letters and colours shift each frame), and on the
# demo movie. Reports milliseconds per GIF frame, peak memory (maximum
# resident set) and the GIF's size. Targets for the 1000 frames: under 6 ms a
# frame and under 60 MB. The export runs on one thread, so the time a frame
# is judged by its CPU time (user + system), which other work on a shared
# machine does not inflate; the wall time is reported beside it. Exits 1 when
# a target is missed.
set -euo pipefail
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
: "${DEMO_MOVIE:?DEMO_MOVIE must point at the built demo movie}"
[[ -x /usr/bin/time ]] || { echo "gif_bench: /usr/bin/time is not installed" >&2; exit 1; }
work=${BENCH_DIR:-$(mktemp -d)}/gif-work
source "$(dirname "$0")/movies.sh"
mkdir -p "$work"

write_full_frames_description "$work/full.txt"
"$CMVTOOL" make -o "$work/full.cmv" "$work/full.txt"

# measure NAME MOVIE : exports MOVIE to NAME.gif; sets wall, cpu, peak_kb, bytes.
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$CMVTOOL" export --gif "$2" -o "$work/$1.gif"
    read -r wall user sys peak_kb <"$work/time.txt"
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    bytes=$(stat -c %s "$work/$1.gif")
}

measure full "$work/full.cmv"
awk -v w="$wall" -v c="$cpu" -v k="$peak_kb" -v b="$bytes" 'BEGIN {
    printf "gif of 1000 distinct full frames: %.2f ms a frame CPU (%.2f ms wall), peak %.1f MB, %.1f MB written\n",
           c, w, k / 1024, b / 1048576
    ok = c < 6 && k / 1024 < 60
    printf "targets: under 6 ms a frame and under 60 MB: %s\n", ok ? "met" : "MISSED"
    exit ok ? 0 : 1 }' || missed=1

measure demo "$DEMO_MOVIE"
awk -v w="$wall" -v c="$cpu" -v k="$peak_kb" -v b="$bytes" 'BEGIN {
    printf "gif of the demo: %.2f s CPU (%.2f s wall), peak %.1f MB, %d bytes (%.1f KB)\n",
           c, w, k / 1024, b, b / 1024 }'
exit "${missed:-0}"
