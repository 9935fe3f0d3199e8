# The editor on a real terminal: typing, F-keys and Alt+digits, colour
# steps, copy, move and flip of a block, a mouse stroke sent as SGR reports,
# half-block painting, undo and redo, then a save read back byte by byte, and
# the terminal's modes (mouse reports, the suspend character) restored.
source "$E2E_LIB"

# cell FILE ROW COL : the cell's four bytes (glyph, fg, bg, bright) in a movie file.
cell() { od -An -tu1 -j $((12 + ($3 * 25 + $2) * 4)) -N4 "$1" | xargs; }

rm -f "$E2E_WORK/drawn.cmv"
e2e_start_recorded tmux-256color --edit drawn.cmv
e2e_wait_for 'frame 1 of 1'
[[ "$(e2e_tmux display -p '#{mouse_button_flag}#{mouse_sgr_flag}')" == 11 ]] || fail "mouse reports not asked for"

e2e_keys Hi F1 M-2 M-0
e2e_wait_for '^Hi░▒·'
# Foreground 7 -> 9 (bright blue), background 0 -> 1.
e2e_keys C-Up C-Up C-Right X
e2e_wait_for ' 9/1 '
# A block: flipped, copied down a row, then moved down and right.
e2e_keys Enter Enter a b c Home S-Right S-Right x
e2e_wait_for '^cba'
e2e_keys Home M-b Right Right c Down Enter
e2e_keys M-b Right Right m Down Right Enter
e2e_wait_for '^ cba'
[[ "$(e2e_row 2)" == cba* && "$(e2e_row 3)" =~ ^\ *$ && "$(e2e_row 4)" == " cba"* ]] ||
    fail "block copy, move or flip"
# A stroke from (7, 9) to (7, 13) in two reports, drawn with the brush (·).
e2e_keys -l $'\e[<0;10;8M\e[<32;14;8M\e[<0;14;8m'
e2e_wait_for '^         ·····'
# Half-block mode: Space paints the upper pixel of (9, 13) bright blue.
e2e_keys Down Down M-h Space M-h
e2e_wait_for '^             ▀'
e2e_keys C-z
e2e_wait_for 'frame 1 of 1'
[[ "$(e2e_row 9)" =~ ^\ *$ ]] || fail "undo left the pixel"
e2e_keys C-y
e2e_wait_for '^             ▀'

e2e_keys C-s
e2e_wait_for 'saved drawn\.cmv'
e2e_keys C-q
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
for check in "0 0 72 7 0 0" "0 2 176 7 0 0" "0 4 250 7 0 0" "0 5 88 1 1 1" "2 0 99 1 1 1" "3 0 32 1 1 1" \
    "4 1 99 1 1 1" "7 9 250 1 1 1" "7 13 250 1 1 1" "9 13 223 1 0 1" "24 79 32 7 0 0"; do
    read -r row col expected <<<"$check"
    [[ "$(cell "$E2E_WORK/drawn.cmv" "$row" "$col")" == "$expected" ]] ||
        fail "cell ($row, $col) is $(cell "$E2E_WORK/drawn.cmv" "$row" "$col"), not $expected"
done
[[ $(stat -c %s "$E2E_WORK/drawn.cmv") == 8024 ]] || fail "not one frame without cues"
e2e_expect_restored
[[ "$(e2e_tmux display -p '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}')" == 000 ]] ||
    fail "mouse reporting left on"
grep -q 'susp = ^Z' "$E2E_STATUS.stty" || fail "the suspend character not restored: $(cat "$E2E_STATUS.stty")"
echo "PASS"
