# A key byte of 128 or more is shown as a signed number at row 1, column 1,
# on an otherwise blank screen, until the next key; SIGTERM ends that wait.
# A lone byte that starts no character shows its own code; a typed
# character shows its CP437 byte.
source "$E2E_LIB"
blank=$(printf '%80s' '')
expected_code_screen=$(
    printf '%s\n' "$blank"
    printf '%-80s\n' " -32"
    for _ in $(seq 2 24); do printf '%s\n' "$blank"; done
)

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_keys -H e0
e2e_wait_for '^ -32 '
[[ "$(e2e_stable)" == "$expected_code_screen" ]] || fail "key code screen is not blank apart from -32"
# The display must hold across several viewer passes (100 ms each).
sleep 0.3
[[ "$(e2e_stable)" == "$expected_code_screen" ]] || fail "key code display did not wait for a key"
# The key that ends the wait is discarded: "x" is no command anyway.
e2e_keys x
e2e_wait_for '^ Frame 1 of 1 '
e2e_viewer_running || fail "viewer ended after the key code display"

# A typed "é" is one key: its CP437 byte 0x82 shows as -126 until the next
# key (its second UTF-8 byte is no key of its own), and an "é" typed while
# the code shows is one key that ends the display, not two.
e2e_keys -H c3 a9
e2e_wait_for '^ -126 '
sleep 0.3
[[ "$(e2e_row 1)" == " -126 "* ]] || fail "the code of é did not wait for a key"
e2e_keys -H c3 a9
e2e_wait_for '^ Frame 1 of 1 '
sleep 0.3
[[ "$(e2e_row 0)" == " Frame 1 of 1 "* ]] || fail "the second é was read as more than one key"

# SIGTERM while the display waits for a key.
e2e_keys -H e0
e2e_wait_for '^ -32 '
e2e_record_output
kill -TERM "$(e2e_viewer_pid)"
status=$(e2e_wait_exit)
[[ "$status" == 143 ]] || fail "exit status $status after SIGTERM, expected 143"
e2e_expect_restored
echo "PASS"
