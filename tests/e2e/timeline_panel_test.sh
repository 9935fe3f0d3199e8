# The timeline in the editor: onion skin on and off, a cue added in the
# panel and its end edited there (by "]" and in the form), a preview from the
# playhead that Esc leaves at the tick reached, and the cue saved.
source "$E2E_LIB"
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"

rm -f "$E2E_WORK/cue.cmv"
e2e_start tmux-256color --edit cue.cmv
e2e_wait_for 'frame 1 of 1'
e2e_keys X M-n Y
e2e_wait_for 'frame 2 of 2'

# Frame 1's X shows in dark grey (colour 0, bright) in frame 2's blank cell,
# then goes again.
e2e_keys M-o
e2e_wait_for 'onion skin on'
[[ "$(e2e_row 0 -e)" == $'\e[90m\e[40mX\e[37mY'* ]] || fail "onion skin on: $(e2e_row 0 -e | cat -v)"
e2e_keys M-o
e2e_wait_for 'onion skin off'
[[ "$(e2e_row 0)" == " Y "* ]] || fail "onion skin off: '$(e2e_row 0)'"

# Room for the panel below the screen and the editor line.
e2e_tmux resize-window -x 80 -y 40
e2e_keys Tab
e2e_wait_for '^tick 0 \(0\.00 s\) of 1 tick \(0\.01 s\) '
e2e_keys a
e2e_wait_for 'cue 1 added'
e2e_keys ] ]
e2e_wait_for '^ +1 +2 +0 +101 +102 '
e2e_keys Enter
e2e_wait_for '^cue 1: frame'
e2e_keys Tab Tab BSpace BSpace BSpace 2 5 0 0 Enter
e2e_wait_for '^ +1 +2 +0 +2500 +2501 '
# Ticks 0 to 2501, the tick after the cue's last: counted alike by the
# panel, the preview and cmvtool info.
e2e_keys End
e2e_wait_for '^tick 2501 \(25\.01 s\) of 2502 ticks \(25\.02 s\) '
e2e_keys Home
e2e_wait_for '^tick 0 \('
# The canvas above the panel shows the screen at the playhead: frame 2.
[[ "$(e2e_row 0)" == " Y"* ]] || fail "the screen at tick 0: '$(e2e_row 0)'"

# A preview from the playhead (25 s long); Esc comes back with the playhead
# moved on to the tick reached.
e2e_keys p
# The progress line changes all the time: polled without waiting for it to settle.
deadline=$((SECONDS + 10))
until e2e_capture | grep -Eq 'playing +[0-9.]+ / 25\.02'; do
    ((SECONDS < deadline)) || fail "no preview"
    sleep 0.05
done
e2e_keys Escape
e2e_wait_for '^tick [0-9]+ \('
tick=$(e2e_stable | sed -nE 's/^tick ([0-9]+) \(.*/\1/p')
((tick > 0 && tick < 2500)) || fail "playhead after the preview: $tick"
e2e_viewer_running || fail "the editor ended with the preview"

e2e_keys Tab C-s
e2e_wait_for 'saved cue\.cmv'
e2e_quit "leaving after the save"
cue=$("$CMVTOOL" info "$E2E_WORK/cue.cmv" | grep -E '^ +0 +1 ' | awk '{print $2, $3, $4}')
[[ "$cue" == "1 0 2500" ]] || fail "cue saved: '$cue'"
"$CMVTOOL" info "$E2E_WORK/cue.cmv" | grep -q '2502 ticks (25\.02 s)' || fail "cmvtool info counts otherwise"
"$CMVTOOL" check "$E2E_WORK/cue.cmv" >/dev/null || fail "cmvtool check refused the saved movie"
echo "PASS"
