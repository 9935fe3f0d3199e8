# Ctrl-C, SIGQUIT, SIGTERM and SIGHUP end the viewer as those signals do,
# with the terminal restored first.
source "$E2E_LIB"
ulimit -c 0 # SIGQUIT would leave a core file

# run_and_stop HOW STATUS : starts the viewer, stops it by HOW (ctrl-c or a
# signal name), and checks the exit status and the terminal.
run_and_stop() {
    local how=$1 want=$2 status
    e2e_stop
    e2e_start
    e2e_wait_for '^ Frame 1 of 1 '
    e2e_record_output
    if [[ "$how" == ctrl-c ]]; then
        e2e_keys C-c
    else
        kill -"$how" "$(e2e_viewer_pid)"
    fi
    status=$(e2e_wait_exit)
    [[ "$status" == "$want" ]] || fail "$how: exit status $status, expected $want"
    e2e_expect_restored
}

run_and_stop ctrl-c 130
run_and_stop QUIT 131
run_and_stop TERM 143
run_and_stop HUP 129
echo "PASS"
