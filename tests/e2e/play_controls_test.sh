# Steering playback on an 80 x 30 pane, where the progress line has the row
# below the screen: pause holds the time and the picture, resume goes on,
# Right jumps 5 s and a digit to its tenth of the timeline, each to the
# picture of that moment; ESC then ends playback only.
source "$E2E_LIB"

# Three pictures of 3 s each: 901 ticks, 9.01 s.
"$CMVFIXTURE" "$E2E_WORK/three.cmv" --frames 3 \
    --fill 0 46 7 1 0 --text 0 5 5 7 1 1 "FRAME A" \
    --fill 1 46 7 2 0 --text 1 5 5 7 2 1 "FRAME B" \
    --fill 2 46 7 4 0 --text 2 5 5 7 4 1 "FRAME C" \
    --cue 0 0 299 0 --cue 1 300 599 0 --cue 2 600 899 0

# wait_playing PATTERN [SECONDS] : polls the raw screen (it changes every
# tick while playing, so it never settles) until PATTERN matches.
wait_playing() {
    local deadline=$((SECONDS + ${2:-10}))
    while ((SECONDS < deadline)); do
        grep -Eq -- "$1" <<<"$(e2e_capture)" && return 0
        sleep 0.02
    done
    fail "timed out waiting for /$1/ during playback"
}

# The status line is row 2 of the pane, the screen rows 3-27, the progress line row 28.
PROGRESS=28
paused_time() { e2e_row $PROGRESS | sed -nE 's/^ paused +([0-9]+\.[0-9]{2}) \/ 9\.01 .*/\1/p'; }

e2e_start tmux-256color three.cmv
e2e_tmux resize-window -x 80 -y 30
e2e_wait_for '^ Frame 1 of 3 '
row=$(e2e_row $PROGRESS)
[[ -z "${row// /}" ]] || fail "a progress line before playing: '$row'"

e2e_keys p
wait_playing '^ playing +0\.[0-9]{2} / 9\.01 '
e2e_keys p
e2e_wait_for '^ paused +[0-9.]+ / 9\.01 '
held=$(paused_time)
[[ -n "$held" ]] || fail "no time on the paused line: '$(e2e_row $PROGRESS)'"
[[ "$(e2e_row 8)" == *"FRAME A"* ]] || fail "paused on the wrong picture: '$(e2e_row 8)'"
# Paused time does not move: the line and the picture stay as they were.
before=$(e2e_stable)
sleep 0.5
[[ "$(e2e_stable)" == "$before" ]] || fail "the screen changed while paused"
[[ "$(paused_time)" == "$held" ]] || fail "the time moved while paused: $held, then $(paused_time)"

# Resumed, the time runs on from where it was.
e2e_keys p
wait_playing '^ playing +[0-9.]+ / 9\.01 '
e2e_keys p
e2e_wait_for '^ paused '
now=$(paused_time)
((10#${now/./} > 10#${held/./})) || fail "resumed playback did not go on: $held, then $now"

# Right: 5 s on, into the second picture; "7": 70 % of 901 ticks is 6.30 s;
# "0": the start.
e2e_keys Right
ticks=$((10#${now/./} + 500))
want=$(printf '%d.%02d' $((ticks / 100)) $((ticks % 100)))
e2e_wait_for "^ paused +$want / 9\.01 "
[[ "$(e2e_row 8)" == *"FRAME B"* ]] || fail "Right showed the wrong picture: '$(e2e_row 8)'"
e2e_keys 7
e2e_wait_for '^ paused +6\.30 / 9\.01 '
[[ "$(e2e_row 8)" == *"FRAME C"* ]] || fail "7 showed the wrong picture: '$(e2e_row 8)'"
e2e_keys 0
e2e_wait_for '^ paused +0\.00 / 9\.01 '
[[ "$(e2e_row 8)" == *"FRAME A"* ]] || fail "0 showed the wrong picture: '$(e2e_row 8)'"
# Playing from 0.00 s, "5" lands at 4.50 s and goes on from there: within
# 2 s, where playing on from the start could not get.
e2e_keys p 5
wait_playing '^ playing +[4-8]\.[0-9]{2} / 9\.01 ' 2
wait_playing 'FRAME [BC]' 2

# ESC ends playback, not the viewer, and the progress line goes with it.
e2e_keys Escape
e2e_wait_for '^ Frame 1 of 3 '
row=$(e2e_row $PROGRESS)
[[ -z "${row// /}" ]] || fail "the progress line outlived playback: '$row'"
e2e_viewer_running || fail "ESC during playback ended the viewer"
e2e_quit
echo "PASS"
