# Loading a 40 x 10, 5-frame movie through the "g" prompt: the first frame,
# its bright black "+" border, the status line, and "[" wrapping to the last frame.
source "$E2E_LIB"

# styled_cells : reads `capture-pane -e` output and prints one line per cell,
# "ROW COL BRIGHT FG CHAR", tracking the SGR state that tmux carries across
# rows. BRIGHT is 1 for bold (SGR 1) or a bright colour (SGR 90-97).
styled_cells() {
    LC_ALL=C awk '
    BEGIN { bold = 0; hi = 0; fg = 9 }
    {
        line = $0; col = 0
        while (length(line) > 0) {
            if (match(line, /^\033\[[0-9;]*m/)) {
                n = split(substr(line, 3, RLENGTH - 3), p, ";")
                if (n == 0) { bold = 0; hi = 0; fg = 9 }
                for (i = 1; i <= n; i++) {
                    v = p[i] + 0
                    if (v == 0) { bold = 0; hi = 0; fg = 9 }
                    else if (v == 1) bold = 1
                    else if (v == 22) bold = 0
                    else if (v >= 30 && v <= 37) { fg = v - 30; hi = 0 }
                    else if (v >= 90 && v <= 97) { fg = v - 90; hi = 1 }
                    else if (v == 39) { fg = 9; hi = 0 }
                    else if (v == 38 || v == 48) i += 2
                }
                line = substr(line, RLENGTH + 1)
                continue
            }
            ch = substr(line, 1, 1)
            printf "%d %d %d %d %s\n", NR - 1, col, (bold || hi), fg, (ch == " " ? "_" : ch)
            col++
            line = substr(line, 2)
        }
    }'
}

# cells_where COND : the cells of $CELLS for which the awk condition COND
# (over row, col, bright, fg, ch; a blank is "_") holds.
cells_where() { awk -v OFS=' ' "{ row=\$1; col=\$2; bright=\$3; fg=\$4; ch=\$5 } $1" <<<"$CELLS"; }

"$CMVFIXTURE" "$E2E_WORK/small.cmv" --size 40 10 --frames 5 \
    --fill 0 97 2 0 0 --fill 1 98 2 0 0 --fill 4 101 6 0 1
e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys small
e2e_wait_for 'filename\? small *$'
row1=$(e2e_row 1)
[[ "$row1" == "  What is the filename? small"* ]] || fail "prompt row: '$row1'"
e2e_keys Enter
e2e_wait_for '^ Frame 1 of 5 '

CELLS=$(e2e_stable -e | styled_cells)
(($(wc -l <<<"$CELLS") == 25 * 80)) || fail "capture does not hold 80 x 25 cells"
bad=$(cells_where 'row >= 1 && row <= 9 && col <= 39 && !(ch == "a" && fg == 2 && bright == 0)' | head -1)
[[ -z "$bad" ]] || fail "frame 1 cell wrong: $bad"
bad=$(cells_where '((col == 40 && row >= 1 && row <= 10) || (row == 10 && col <= 40)) && !(ch == "+" && bright == 1 && fg == 0)' | head -1)
[[ -z "$bad" ]] || fail "border cell is not a bright black +: $bad"
bad=$(cells_where 'row >= 1 && (col > 40 || row > 10) && ch != "_"' | head -1)
[[ -z "$bad" ]] || fail "cell outside the movie is not blank: $bad"

e2e_keys '['
e2e_wait_for '^ Frame 5 of 5 '
row5=$(e2e_row 5)
[[ "$row5" == "$(printf 'e%.0s' {1..40})+"* ]] || fail "frame 5 row 5: '$row5'"
e2e_keys ']'
e2e_wait_for '^ Frame 1 of 5 '

e2e_quit
echo "PASS"
