# Terminals whose descriptions ask for padding ($<2> and the like: vt100,
# vt220): the viewer draws the very screen it draws on tmux's own
# description, no padding mark ever reaches the terminal as text, and after q
# the picture it leaves on the screen is whole.
source "$E2E_LIB"
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"

cat >"$E2E_WORK/hello.txt" <<'DESCRIPTION'
size 80 25
color W white blue bright
color y yellow black bright
frame hello
|┌───────┐
|│ hello │
|└───────┘
colors
|WWWWWWWWW
|WyyyyyyyW
|WWWWWWWWW
end
frame later from hello shift 4 2
cue hello 0 3s
cue later 1s 3s blanks
DESCRIPTION
"$CMVTOOL" make -o "$E2E_WORK/hello.cmv" "$E2E_WORK/hello.txt"

export LANG=C.UTF-8 LC_ALL=C.UTF-8
declare -A drawn
for term in tmux-256color vt100 vt220; do
    e2e_start_recorded "$term" hello.cmv
    e2e_wait_for '^ Frame 1 of 2 '
    e2e_keys ']'
    e2e_wait_for '^ Frame 2 of 2 '
    drawn[$term]=$(e2e_stable)
    e2e_keys q
    status=$(e2e_wait_exit)
    [[ "$status" == 0 ]] || fail "$term: exit status $status"
    after=$(e2e_stable)
    log=$(cat "$E2E_WORK/output.log")
    [[ "$log" != *'$<'* ]] || fail "$term: a padding mark was written: $(grep -o '.\{20\}\$<.\{0,6\}' <<<"$log" | head -3 | cat -v)"
    [[ "${drawn[$term]}$after" != *'$<'* ]] || fail "$term: a padding mark is on the screen"
    if [[ "$term" != tmux-256color ]]; then
        # No alternate screen: the picture stays, its rows whole and in order
        # (tmux's own note on the dead pane may scroll it up a line).
        [[ "$after" == *"$(sed -n 3,5p <<<"${drawn[$term]}")"* ]] ||
            fail "$term: after q the picture is broken or holds debris:"$'\n'"$after"
        [[ "${drawn[$term]}" == "${drawn[tmux-256color]}" ]] ||
            fail "$term: drawn otherwise than on tmux-256color:"$'\n'"${drawn[$term]}"
    fi
    e2e_stop
done
[[ "${drawn[tmux-256color]}" == *"    │ hello │"* ]] || fail "frame 2 not drawn: ${drawn[tmux-256color]}"
echo "PASS"
