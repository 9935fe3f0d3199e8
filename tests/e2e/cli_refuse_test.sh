# What cannot work is refused before the terminal is touched: a movie that
# cannot be loaded, a folder with nothing to open, standard input that is not a terminal, and a terminal
# type that cannot move the cursor each give one line on standard error, exit
# status 1, and not one byte more written to the terminal.
source "$E2E_LIB"

printf '\320\007\000\000' >"$E2E_WORK/broken.cmv"
"$CMVFIXTURE" "$E2E_WORK/good.cmv" --frames 2

# expect_refusal MESSAGE : the viewer ends with status 1 having written
# exactly MESSAGE and a newline to the terminal.
expect_refusal() {
    local status
    status=$(e2e_wait_exit)
    [[ "$status" == 1 ]] || fail "'$1': exit status $status"
    local deadline=$((SECONDS + 5))
    until cmp -s <(printf '%s\r\n' "$1") "$E2E_WORK/output.log"; do
        ((SECONDS < deadline)) || fail "wrote $(od -c "$E2E_WORK/output.log" | head -5), not only '$1'"
        sleep 0.05
    done
    e2e_stop
}

e2e_start_recorded tmux-256color missing
expect_refusal "cellcine: missing: no such file"
e2e_start_recorded tmux-256color broken
expect_refusal "cellcine: broken.cmv: frame count 2000 is outside 0-1000 at byte offset 0"
mkdir -p "$E2E_WORK/empty"
e2e_start_recorded tmux-256color "$E2E_WORK/empty"
expect_refusal "cellcine: $E2E_WORK/empty: holds no file the viewer opens"
E2E_BEFORE='exec </dev/null' e2e_start_recorded tmux-256color good.cmv
expect_refusal "cellcine: standard input is not a terminal (only --play runs without one)"
e2e_start_recorded dumb --play good.cmv
expect_refusal "cellcine: terminal type 'dumb' cannot move the cursor"
echo "PASS"
