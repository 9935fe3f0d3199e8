# Every byte takes exactly one cell: as its PC glyph in a UTF-8 locale, and as
# an ASCII or line-drawing stand-in in the C locale.
source "$E2E_LIB"

# Rows 1-4 of the movie hold bytes 1-63, 64-127, 128-191 and 192-255 from
# column 1, each followed by the marker "#Z" at column 65.
args=()
for row in 1 2 3 4; do
    text=""
    for ((i = 0; i < 64; i++)); do
        b=$(((row - 1) * 64 + i))
        ((b == 0)) && continue
        printf -v hex '%02x' "$b"
        printf -v byte '%b' "\\x$hex"
        text+=$byte
    done
    col=$((row == 1 ? 2 : 1))
    args+=(--text 0 "$row" "$col" 7 1 0 "$text" --text 0 "$row" 65 7 1 0 "#Z")
done
"$CMVFIXTURE" "$E2E_WORK/movie.cmv" "${args[@]}"

# check_rows LABEL : rows 1-4 are 80 cells wide with the marker in column 65.
check_rows() {
    local row line
    for row in 1 2 3 4; do
        line=$(e2e_row "$row")
        ((${#line} == 80)) || fail "$1: row $row is ${#line} cells wide: '$line'"
        [[ "${line:65:2}" == "#Z" ]] || fail "$1: row $row marker moved: '$line'"
    done
}

# Loads movie.cmv through the prompt.
load_movie() {
    e2e_wait_for '^ Frame 1 of 1 '
    e2e_load
    e2e_wait_for '#Z'
}

# The captures are read in UTF-8 whatever locale the viewer runs in.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
e2e_start
load_movie
check_rows UTF-8
row1=$(e2e_row 1)
[[ "${row1:0:34}" == "  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ " ]] || fail "UTF-8: control glyphs: '$row1'"
row3=$(e2e_row 3)
[[ "${row3:49:16}" == "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" ]] || fail "UTF-8: box glyphs: '$row3'"

e2e_stop
# The viewer and tmux start in the C locale; only this script reads UTF-8.
LANG=C LC_ALL=C e2e_start
load_movie
check_rows C
# tmux keeps a line-drawing cell as its VT100 letter in the alternate
# character set, which a capture with -e wraps in SO/SI: 0xB0-0xBF are
# shades (a) and single-line stand-ins for the box pieces.
row3=$(e2e_row 3)
[[ "${row3:49:16}" == "aaaxuuukkuxkjjjk" ]] || fail "C: box pieces: '$row3'"
row3=$(e2e_row 3 -e | sed $'s/\e\\[[0-9;]*m//g')
[[ "$row3" == *$'\x0e'"aaaxuuukkuxkjjjk"$'\x0f'* ]] || fail "C: box pieces are not line drawing: $(cat -v <<<"$row3")"
e2e_quit "C"
echo "PASS"
