# --speed 2 plays a 2-second timeline in about 1 second, and --start skips
# the part before it: timed from the pane's start to the viewer's exit.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/two.cmv" --frames 2 \
    --fill 0 46 7 1 0 --text 0 3 3 7 1 1 "FIRST SECOND" \
    --fill 1 46 7 2 0 --text 1 3 3 7 2 1 "SECOND SECOND" \
    --cue 0 0 99 0 --cue 1 100 199 0

# run_timed ARG... : runs the viewer to its end; sets $took to the time from
# its first picture in the pane to its exit, in hundredths of a second, so
# that the time it takes to start does not count.
run_timed() {
    e2e_start tmux-256color "$@"
    local deadline=$((SECONDS + 10)) shown="" status ended
    while ((SECONDS < deadline)); do
        if [[ "$(e2e_capture | head -1)" == ........* ]]; then
            shown=$(date +%s%N)
            break
        fi
        sleep 0.01
    done
    [[ -n "$shown" ]] || fail "$*: the timeline never showed"
    status=$(e2e_wait_exit 15)
    [[ "$status" == 0 ]] || fail "$*: exit status $status"
    ended=$(stat -c %.9Y "$E2E_STATUS" | tr -d .)
    took=$(((ended - shown) / 10000000))
    e2e_stop
}

run_timed --play two.cmv
normal=$took
run_timed --play --speed 2 two.cmv
fast=$took
run_timed --play --start 1.5s two.cmv
late=$took
echo "1x: ${normal} cs, 2x: ${fast} cs, from 1.5 s: ${late} cs"
# 2.01 s of timeline at 1x, 1.005 s at 2x, 0.51 s from 1.5 s; a busy machine
# adds to each.
((normal >= 180 && normal < 280)) || fail "at 1x the timeline took ${normal} cs"
((fast >= 85 && fast < 160)) || fail "at 2x the timeline took ${fast} cs"
((late >= 35 && late < 110)) || fail "from 1.5 s the timeline took ${late} cs"
((fast * 4 < normal * 3)) || fail "2x (${fast} cs) is not much faster than 1x (${normal} cs)"

echo "PASS"
