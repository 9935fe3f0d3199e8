# cmvtool as a program: --help on every command, exit statuses and the
# streams its results and messages go to.
set -euo pipefail
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
: "${E2E_WORK:?}"
mkdir -p "$E2E_WORK"
cd "$E2E_WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }

# expect STATUS COMMAND... : runs COMMAND, fails unless it exits with STATUS.
expect() {
    local want=$1 got=0
    shift
    "$@" >out.txt 2>err.txt || got=$?
    [[ "$got" == "$want" ]] || fail "'$*' exited $got, not $want: $(cat err.txt)"
}

for command in info check make export; do
    expect 0 "$CMVTOOL" "$command" --help
    grep -q "^usage: cmvtool $command" out.txt || fail "$command --help: $(head -1 out.txt)"
done
expect 2 "$CMVTOOL"
grep -q '^usage: cmvtool COMMAND' err.txt || fail "no usage on standard error"

printf 'frame a\n|hello\nend\ncue a 0 9\n' >m.txt
expect 0 "$CMVTOOL" make -o m.cmv m.txt
expect 0 "$CMVTOOL" check m.cmv
[[ "$(cat out.txt)" == "m.cmv: valid: 1 frames, 80 x 25, 1 cues, 11 ticks" ]] || fail "check said: $(cat out.txt)"
expect 0 "$CMVTOOL" export --asciicast m.cmv -o -
[[ "$(wc -l <out.txt)" == 3 ]] || fail "recording: $(cat out.txt)"
[[ "$(tail -1 out.txt)" == '[0.11, "o", "\u001b[0m\u001b[?25h"]' ]] || fail "last event: $(tail -1 out.txt)"

expect 0 "$CMVTOOL" export --png m.cmv -o m.png
[[ "$(head -c 8 m.png | od -An -tx1 | tr -d ' ')" == 89504e470d0a1a0a ]] || fail "m.png is not a PNG"
expect 0 "$CMVTOOL" export --gif m.cmv -o -
[[ "$(head -c 6 out.txt)" == GIF89a ]] || fail "the GIF on standard output: $(head -c 6 out.txt)"
expect 2 "$CMVTOOL" export --png m.cmv --frame 1 -o x.png
[[ ! -e x.png ]] || fail "a frame out of range left x.png"

head -c 20 m.cmv >short.cmv
expect 1 "$CMVTOOL" check short.cmv
grep -q 'short.cmv is not a valid movie: file ends inside frames' err.txt || fail "check said: $(cat err.txt)"
[[ ! -s out.txt ]] || fail "an invalid file printed to standard output"
expect 2 "$CMVTOOL" info no-such.cmv
printf 'frame a\n' >bad.txt
expect 1 "$CMVTOOL" make -o bad.cmv bad.txt
[[ ! -e bad.cmv ]] || fail "a failed make left bad.cmv"
echo "PASS"
