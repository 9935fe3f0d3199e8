# The first screen: status line in bright white on black, the blank frame in
# black on black, and ESC quits cleanly.
source "$E2E_LIB"
e2e_start
e2e_wait_for '^ Frame 1 of 1 '
row0=$(e2e_row 0)
[[ "$row0" == " Frame 1 of 1       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit"* ]] || fail "status line: '$row0'"

# tmux writes an SGR only where the attributes change, so row 0 opens with
# bright white (colour 15, which tmux shows as SGR 97) on black, row 1
# switches to black on black, and the rest carry it.
blank=$(printf '%80s' '')
expected=$(
    printf '\e[97m\e[40m%-80s\n' " Frame 1 of 1       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit"
    printf '\e[30m%s\n' "$blank"
    for _ in $(seq 2 24); do printf '%s\n' "$blank"; done
)
screen=$(e2e_stable -e)
[[ "$screen" == "$expected" ]] || fail "colours differ; got: $(cat -v <<<"$screen" | head -3)"

e2e_record_output
e2e_quit
e2e_expect_restored
echo "PASS"
