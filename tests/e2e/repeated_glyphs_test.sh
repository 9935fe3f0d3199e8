# Runs of one glyph draw every cell whatever the terminal type says of rep:
# tmux 3.3a repeats only ASCII, and TERM=xterm-256color has rep, so the
# pictures under xterm-256color and screen-256color equal tmux-256color's,
# cell for cell, in the viewer and in the editor.
source "$E2E_LIB"

shade=$'\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb1\xb2\xb2\xb2\xb2\xb2\xb2\xb2\xb2'
block=$'\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb'
double=$'\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd'
"$CMVFIXTURE" "$E2E_WORK/runs.cmv" --frames 1 \
    --text 0 2 0 7 1 0 "$shade$shade$shade" \
    --text 0 3 4 14 4 1 "$block$block" \
    --text 0 4 10 2 0 0 "$double" \
    --text 0 5 0 3 0 1 "================$block" \
    --text 0 6 60 6 5 0 "$block"

# picture TERM ARG... : the settled screen with colour codes once WANT shows.
picture() {
    local term=$1
    shift
    e2e_stop
    e2e_start "$term" "$@"
    e2e_wait_for "$want"
    e2e_stable -e
}

for what in viewer editor; do
    if [[ $what == viewer ]]; then
        args=(runs.cmv) want='^ Frame 1 of 1 '
    else
        args=(--edit runs.cmv) want='frame 1 of 1'
    fi
    expected=$(picture tmux-256color "${args[@]}")
    grep -q '▒▒▒▒▒▒▒▒▓▓▓▓▓▓▓▓░░░░░░░░▒▒▒▒▒▒▒▒' <<<"$expected" || fail "$what under tmux-256color: no run of shades"
    grep -q '████████████████████' <<<"$expected" || fail "$what under tmux-256color: no run of blocks"
    for term in xterm-256color screen-256color; do
        got=$(picture "$term" "${args[@]}")
        [[ "$got" == "$expected" ]] ||
            fail "$what under $term differs from tmux-256color:"$'\n'"$(diff <(cat -v <<<"$expected") <(cat -v <<<"$got"))"
    done
done
echo "PASS"
