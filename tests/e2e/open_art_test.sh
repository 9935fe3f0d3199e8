# Opening what people have: "cellcine art.ans" shows the art's cells at their
# places, "i" shows its SAUCE title until the next key, tall art steps through
# the picture with "]", and a recording opens on frame 1 and plays with "p".
source "$E2E_LIB"

# sauce TITLE AUTHOR : a SAUCE record (character art) for TITLE by AUTHOR.
sauce() {
    printf '\032SAUCE00%-35s%-20s%-20s%-8s' "$1" "$2" "Group" "19961231"
    head -c 38 /dev/zero
}
{ printf '\033[3;10H\033[1;33mART\033[0m\r\n\033[32mgreen'; sauce "Black Flag" "ungenannt"; } >"$E2E_WORK/flag.ans"
for r in $(seq 0 59); do printf 'row%04d\r\n' "$r"; done >"$E2E_WORK/tall.ans"
{
    printf '{"version": 2, "width": 80, "height": 24, "title": "a demo"}\n'
    printf '[0.1, "o", "\\u001b[5;1Hfirst"]\n[0.6, "o", "\\u001b[6;1Hsecond"]\n[3.0, "o", ""]\n'
} >"$E2E_WORK/rec.cast"

e2e_start tmux-256color flag.ans
e2e_wait_for '^ Frame 1 of 1 '
row2=$(e2e_row 2)
[[ "${row2:9:3}" == "ART" ]] || fail "the art's cells are not at their places: '$row2'"
[[ "$(e2e_row 3)" == "green"* ]] || fail "the art's next line: '$(e2e_row 3)'"
e2e_keys i
e2e_wait_for 'Title: Black Flag'
e2e_wait_for 'Author: ungenannt'
e2e_wait_for 'Kind: ANSI art'
e2e_keys ']'
e2e_wait_for '^ Frame 1 of 1 '
e2e_stable | grep -q 'Title:' && fail "the panel outlived the next key press"
e2e_quit art
e2e_stop

# Tall art scrolls: frame k shows the picture from row k-1, under the status line.
e2e_start tmux-256color tall.ans
e2e_wait_for '^ Frame 1 of '
[[ "$(e2e_row 1)" == "row0001 "* ]] || fail "tall art frame 1, row 1: '$(e2e_row 1)'"
e2e_keys ']'
e2e_wait_for '^ Frame 2 of '
[[ "$(e2e_row 1)" == "row0002 "* ]] || fail "tall art frame 2, row 1: '$(e2e_row 1)'"
# PgDn and PgUp move one screen, 25 frames, and stop at the ends.
e2e_keys NPage
e2e_wait_for '^ Frame 27 of '
[[ "$(e2e_row 1)" == "row0027 "* ]] || fail "PgDn: row 1 '$(e2e_row 1)'"
e2e_keys NPage
e2e_wait_for '^ Frame 36 of 36 '
[[ "$(e2e_row 24)" == "row0059 "* ]] || fail "tall art's last frame ends with its last row: '$(e2e_row 24)'"
e2e_keys PPage
e2e_wait_for '^ Frame 11 of '
e2e_keys PPage
e2e_wait_for '^ Frame 1 of '
e2e_quit tall
e2e_stop

# A recording opens on frame 1 (its first screen) and "p" plays it.
e2e_start tmux-256color rec.cast
e2e_wait_for '^ Frame 1 of 3 '
e2e_keys p
e2e_wait_for '^second' 5
[[ "$(e2e_row 4)" == "first "* ]] || fail "the recording's first line: '$(e2e_row 4)'"
e2e_wait_for '^ Frame 1 of 3 ' 10
e2e_keys i
e2e_wait_for 'Title: a demo'
# ESC over the panel would only close it.
e2e_keys x
e2e_quit recording
echo "PASS"
