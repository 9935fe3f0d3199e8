# cmvtool rec's options and refusals: --idle-limit, --size (and the word
# when the terminal is smaller), --overwrite, exit statuses, bad arguments.
source "$(dirname "$0")/rec_lib.sh"
rm -f env.cmv* idle.cmv* size.cmv* over.cmv* over.cast status.cmv* none.cmv* big.cmv*

# rec_quiet ARG... : runs rec without a terminal; its status in $status.
rec_quiet() {
    status=0
    "$CMVTOOL" rec "$@" </dev/null >out.txt 2>err.txt || status=$?
}

# --idle-limit: two seconds of silence become half a second.
rec_quiet --idle-limit 0.5 idle.cmv -- sh -c 'printf a; sleep 2; printf b'
[[ "$status" == 0 ]] || fail "--idle-limit: status $status: $(cat err.txt)"
within $(($(first_tick idle.cmv ab) - $(first_tick idle.cmv a))) 50 2 "--idle-limit 0.5"

# --size: the command's terminal, and the movie's; a larger one keeps the
# top-left 80 x 25, with make's warning.
rec_quiet --size 40x10 size.cmv -- sh -c 'stty size'
"$CMVTOOL" find '10 40' size.cmv >/dev/null || fail "--size 40x10: the command saw another size"
"$CMVTOOL" info size.cmv | grep -q '^width: 40$' || fail "--size 40x10: $("$CMVTOOL" info size.cmv | head -4)"
rec_quiet --size 100x30 big.cmv -- sh -c 'stty size'
grep -q "the terminal is 100 x 30; the movie keeps its top-left 80 x 25" err.txt || fail "no size warning: $(cat err.txt)"

# The command learns it is recorded, and gets the terminal's type.
TERM=xterm-rec-test rec_quiet env.cmv -- sh -c 'echo "env: $TERM $CELLCINE_REC"'
"$CMVTOOL" find 'env: xterm-rec-test 1' env.cmv >/dev/null || fail "the environment: $(cat err.txt)"

# The exit status is passed on, and a command that cannot run is 127.
rec_quiet status.cmv -- sh -c 'exit 42'
[[ "$status" == 42 ]] || fail "exit status $status, not 42"
strings status.cmv | grep -q '^exit=42$' || fail "no exit=42"
rm -f status.cmv
rec_quiet status.cmv -- /no/such/program
[[ "$status" == 127 ]] || fail "a missing program: status $status"
"$CMVTOOL" find 'cannot run /no/such/program' status.cmv >/dev/null || fail "no word of the missing program"

# --overwrite: refused without it, and nothing is run; replaced with it.
printf 'old' >over.cmv
rec_quiet over.cmv -- touch ran
[[ "$status" == 2 && ! -e ran ]] || fail "an existing movie: status $status"
grep -q 'over.cmv exists; give --overwrite' err.txt || fail "refusal: $(cat err.txt)"
[[ "$(cat over.cmv)" == old ]] || fail "the refused movie was touched"
printf 'cast' >over.cast
rec_quiet --cast over.cast new.cmv -- true
[[ "$status" == 2 && "$(cat over.cast)" == cast && ! -e new.cmv ]] || fail "an existing --cast file: status $status"
rec_quiet --overwrite --cast over.cast over.cmv -- echo replaced
[[ "$status" == 0 ]] || fail "--overwrite: status $status: $(cat err.txt)"
"$CMVTOOL" find replaced over.cmv >/dev/null && grep -q '"version":3' over.cast || fail "--overwrite did not replace"

# Bad arguments: usage errors, nothing run and nothing written.
while IFS='|' read -r args message; do
    read -ra words <<<"$args"
    rec_quiet "${words[@]}"
    [[ "$status" == 2 ]] || fail "rec $args: status $status"
    grep -qF -- "$message" err.txt || fail "rec $args: $(cat err.txt)"
done <<'CASES'
|say where to write the movie
none.cmv extra|give the command after --
- -- true|cannot go to standard output
none.cmv --|expected a command after --
--size 0x5 none.cmv|--size takes COLSxROWS
--idle-limit -1 none.cmv|--idle-limit takes a positive number
--pause-key x none.cmv|--pause-key takes ctrl+X
--pause-key ^a --marker-key C-A none.cmv|must differ
--cast none.cmv none.cmv|--cast names the movie itself
CASES
[[ ! -e none.cmv && ! -e none.cmv.journal.cast && ! -e ran ]] || fail "a refused rec left files"

# Under a terminal smaller than the recording, rec says so before it starts.
rm -f small.cmv
rec_start --size 100x30 small.cmv -- sh -c 'printf started; sleep 0.2'
e2e_wait_for 'this terminal is 80 x 25, smaller than the 100 x 30 being recorded'
e2e_wait_exit 20 >/dev/null
echo PASS
