# Ctrl-C, SIGQUIT, SIGTERM and SIGHUP end the viewer as those signals do,
# with the terminal restored first; so do the fatal signals (SIGSEGV, SIGBUS,
# SIGILL, SIGFPE, SIGABRT), in the viewer and in the editor, whose mouse
# reports go off as well.
source "$E2E_LIB"
ulimit -c 0 # SIGQUIT and the fatal signals would leave a core file
# A fatal signal meets the action it had before the viewer's: the default
# here, not a sanitizer's report (whose exit status hides the signal).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"

# run_and_stop HOW STATUS [ARG...] : starts the viewer with ARG..., stops it
# by HOW (ctrl-c or a signal name), and checks the exit status and the terminal.
run_and_stop() {
    local how=$1 want=$2 status ready='^ Frame 1 of 1 '
    shift 2
    (($# == 0)) || ready='frame 1 of 1'
    e2e_stop
    e2e_start tmux-256color "$@"
    e2e_wait_for "$ready"
    e2e_record_output
    if [[ "$how" == ctrl-c ]]; then
        e2e_keys C-c
    else
        kill -"$how" "$(e2e_viewer_pid)"
    fi
    status=$(e2e_wait_exit)
    [[ "$status" == "$want" ]] || fail "$how${1:+ in the editor}: exit status $status, expected $want"
    e2e_expect_restored
    [[ "$(e2e_tmux display -p '#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}')" == 000 ]] ||
        fail "$how${1:+ in the editor}: mouse reports left on"
}

run_and_stop ctrl-c 130
run_and_stop QUIT 131
run_and_stop TERM 143
run_and_stop HUP 129
run_and_stop SEGV 139
run_and_stop BUS 135
run_and_stop ILL 132
run_and_stop FPE 136
run_and_stop ABRT 134
rm -f "$E2E_WORK/s.cmv"
run_and_stop SEGV 139 --edit s.cmv
run_and_stop ABRT 134 --edit s.cmv
echo "PASS"
