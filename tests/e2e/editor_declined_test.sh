# Changes declined on leaving the editor ("n") are thrown away: the viewer
# shows the movie as last saved (or as it was before "e"), and a later save
# from the viewer's editor writes nothing declined.
source "$E2E_LIB"

# cell FILE ROW COL : the cell's four bytes (glyph, fg, bg, bright) in a movie file.
cell() { od -An -tu1 -j $((12 + ($3 * 25 + $2) * 4)) -N4 "$1" | xargs; }

cd "$E2E_WORK"
"$CMVFIXTURE" c.cmv --text 0 2 0 7 0 0 ORIGINAL

e2e_start tmux-256color c.cmv
e2e_wait_for '^ORIGINAL'
# Declined before any save: back to the movie as it was.
e2e_keys e
e2e_wait_for 'frame 1 of 1'
e2e_keys Down Down D E C L I N E D
e2e_wait_for '^DECLINED'
e2e_keys Escape
e2e_wait_for 'Save changes to c\.cmv\?'
e2e_keys n
e2e_wait_for '^ORIGINAL'
# Saved, changed again, declined: back to the movie as saved.
e2e_keys e
e2e_wait_for '^ +1,1 .*frame 1 of 1'
e2e_keys Down Down S C-s
e2e_wait_for 'saved c\.cmv'
e2e_keys X
e2e_wait_for '^SXIGINAL'
e2e_keys Escape
e2e_wait_for 'Save changes to c\.cmv\?'
e2e_keys n
e2e_wait_for '^SRIGINAL'
# Nothing unsaved now: Ctrl+S writes the movie as saved, Esc leaves at once.
e2e_keys e
e2e_wait_for '^ +1,1 .*frame 1 of 1'
e2e_keys C-s
e2e_wait_for 'saved c\.cmv'
e2e_keys Escape
e2e_wait_for '^SRIGINAL'
for col_want in "0 83" "1 82" "2 73"; do
    read -r col want <<<"$col_want"
    got=$(cell c.cmv 2 "$col")
    [[ "$got" == "$want 7 0 0" ]] || fail "column $col of row 3 holds $got, not glyph $want"
done
e2e_quit
echo "PASS"
