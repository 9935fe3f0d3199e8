# A bright foreground is one of the bright colours 8-15 on a terminal that
# has them (bright yellow arrives as colour 11, which tmux shows as SGR 93,
# and never as bold), and bold with the dark colour on an 8-colour terminal.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/bright.cmv" --size 10 2 --frames 1 --fill 0 89 6 1 1

# shows TERM : starts the viewer under TERM, loads the movie of bright
# yellow "Y"s on blue and prints rows 0-1 of the screen with colour codes.
shows() {
    e2e_stop
    e2e_start "$1"
    e2e_wait_for '^ Frame 1 of 1 '
    e2e_load bright
    e2e_wait_for '^YYYYYYYYYY\+'
    e2e_stable -e | sed -n 1,2p
}

# tmux writes an SGR only where the attributes change, carrying them across rows.
want=$(printf '\e[97m\e[40m%-80s\n\e[93m\e[44mYYYYYYYYYY\e[90m\e[40m+' \
    " Frame 1 of 1       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit")
got=$(shows tmux-256color)
[[ "$got" == "$want"* ]] || fail "tmux-256color: $(cat -v <<<"$got")"
grep -q $'\e\\[1m' <<<"$(e2e_stable -e)" && fail "tmux-256color: bold on screen"
e2e_quit "tmux-256color"

want=$(printf '\e[1m\e[37m\e[40m%-80s\n\e[33m\e[44mYYYYYYYYYY' \
    " Frame 1 of 1       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit")
got=$(shows screen)
[[ "$got" == "$want"* ]] || fail "screen: $(cat -v <<<"$got")"
e2e_quit "screen"
echo "PASS"
