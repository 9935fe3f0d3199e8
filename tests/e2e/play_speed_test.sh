# --speed 2 plays a 2-second timeline in about 1 second, and --start skips
# the part before it: timed from the pane's start to the viewer's exit.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/two.cmv" --frames 2 \
    --fill 0 46 7 1 0 --text 0 3 3 7 1 1 "FIRST SECOND" \
    --fill 1 46 7 2 0 --text 1 3 3 7 2 1 "SECOND SECOND" \
    --cue 0 0 99 0 --cue 1 100 199 0

# run_timed ARG... : runs the viewer to its end; sets $took to the time it
# took, in hundredths of a second.
run_timed() {
    E2E_BEFORE='date +%s%N >started' e2e_start tmux-256color "$@"
    local status
    status=$(e2e_wait_exit 15)
    [[ "$status" == 0 ]] || fail "$*: exit status $status"
    local ended
    ended=$(stat -c %.9Y "$E2E_STATUS" | tr -d .)
    took=$(((ended - $(cat "$E2E_WORK/started")) / 10000000))
    e2e_stop
}

run_timed --play two.cmv
normal=$took
run_timed --play --speed 2 two.cmv
fast=$took
run_timed --play --start 1.5s two.cmv
late=$took
echo "1x: ${normal} cs, 2x: ${fast} cs, from 1.5 s: ${late} cs"
# 2.01 s of timeline, plus the time to start the viewer.
((normal >= 200 && normal < 300)) || fail "at 1x the timeline took ${normal} cs"
((fast >= 100 && fast < 170)) || fail "at 2x the timeline took ${fast} cs"
((late >= 50 && late < 120)) || fail "from 1.5 s the timeline took ${late} cs"

echo "PASS"
