# A range marked in the editor's timeline panel (s, e at the playhead), shown
# on the ruler, cut with c and undone with Ctrl+Z; cut again and saved, the
# movie is the one `cmvtool cut` writes.
source "$E2E_LIB"
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"

cat >"$E2E_WORK/range.txt" <<'DESC'
frame a
|AAA
end
frame b
|BBB
end
frame c
|CCC
end
cue a 0 99
cue b 100 199
cue c 200 299
marker 250 late
DESC
"$CMVTOOL" make -o "$E2E_WORK/range.cmv" "$E2E_WORK/range.txt"
"$CMVTOOL" cut --from 100 --to 200 "$E2E_WORK/range.cmv" -o "$E2E_WORK/expected.cmv"

e2e_start tmux-256color --edit range.cmv
e2e_wait_for 'frame 1 of 3'
e2e_tmux resize-window -x 80 -y 40
e2e_keys Tab
e2e_wait_for '^tick 0 \(0\.00 s\) of 301 '

mark_range() {
    e2e_keys NPage
    e2e_wait_for '^tick 100 '
    e2e_keys s
    e2e_wait_for 'range from tick 100: e marks its end'
    e2e_keys NPage
    e2e_wait_for '^tick 200 '
    e2e_keys e
    e2e_wait_for 'range ticks 100 to 200 \(1\.00 s\): c cuts it'
}
mark_range
# The ruler (row 27) shows the range, 10 ticks a column from column 47, in
# its own background.
ruler=$(e2e_row 27 -e)
[[ "$ruler" == *$'\e[45m'* ]] || fail "no range on the ruler: $(cat -v <<<"$ruler")"

e2e_keys c
e2e_wait_for 'cut ticks 100 to 200 \(1\.00 s\)'
e2e_wait_for '^ +2 +2 +100 +199 '
e2e_wait_for '^tick 100 \(1\.00 s\) of 201 '
[[ "$(e2e_row 0)" == " CCC"* || "$(e2e_row 0)" == "CCC"* ]] || fail "the screen at the playhead: '$(e2e_row 0)'"

# One undo step gives the three cues back.
e2e_keys C-z
e2e_wait_for '^ +3 +3 +200 +299 '
e2e_wait_for '^ +2 +2 +100 +199 '

e2e_keys Home
e2e_wait_for '^tick 0 '
mark_range
e2e_keys c
e2e_wait_for 'cut ticks 100 to 200'
e2e_keys Tab C-s
e2e_wait_for 'saved range\.cmv'
e2e_quit "leaving after the save"
cmp -s "$E2E_WORK/range.cmv" "$E2E_WORK/expected.cmv" ||
    fail "the editor's cut differs from cmvtool cut: $("$CMVTOOL" info "$E2E_WORK/range.cmv")"
echo "PASS"
