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
[[ "$(cat out.txt)" == "m.cmv: valid movie: 1 frame, 80 x 25, 1 cue, 11 ticks" ]] || fail "check said: $(cat out.txt)"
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
# Every spelling of the output option, and "--" before an operand that looks like one.
cp m.txt ./-m.txt
n=0
for form in "-o o1.cmv" "-oo2.cmv" "--output=o3.cmv" "--output o4.cmv"; do
    n=$((n + 1))
    # shellcheck disable=SC2086  # the form is two words or one, on purpose
    expect 0 "$CMVTOOL" make $form -- -m.txt
    cmp -s "o$n.cmv" m.cmv || fail "make $form did not write o$n.cmv as m.cmv"
done
expect 0 "$CMVTOOL" --version
[[ "$(cat out.txt)" =~ ^cmvtool\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said: $(cat out.txt)"

# Several files: one line each, on the stream it belongs to, and the worst status.
expect 1 "$CMVTOOL" check m.cmv short.cmv o1.cmv
[[ "$(wc -l <out.txt)" == 2 && "$(wc -l <err.txt)" == 1 ]] || fail "check of three: $(cat out.txt err.txt)"
expect 2 "$CMVTOOL" check m.cmv no-such.cmv short.cmv
grep -q 'no-such.cmv: no such file' err.txt || fail "check of a missing file: $(cat err.txt)"
expect 0 "$CMVTOOL" info m.cmv o2.cmv
[[ "$(grep -c '^file: ' out.txt)" == 2 ]] || fail "info of two: $(cat out.txt)"

# The output may not be an input, however it is spelt.
cp m.txt keep.txt
ln -sf keep.txt link.txt
for out in keep.txt ./keep.txt ../tool_cli_test/keep.txt link.txt; do
    expect 2 "$CMVTOOL" make -o "$out" keep.txt
    cmp -s keep.txt m.txt || fail "make -o $out keep.txt changed keep.txt"
done
expect 2 "$CMVTOOL" export --asciicast m.cmv -o ./m.cmv
"$CMVTOOL" check m.cmv >/dev/null || fail "export over its input spoiled m.cmv"

# A full standard output is an I/O error with a message, for every command that prints.
for words in "info m.cmv" "check m.cmv" "export --asciicast m.cmv -o -" "make -o - m.txt" "--version" \
    "help" "help info" "check --help"; do
    got=0
    # shellcheck disable=SC2086  # the words are split on purpose
    "$CMVTOOL" $words >/dev/full 2>err.txt || got=$?
    [[ "$got" == 2 ]] || fail "'$words' into /dev/full exited $got"
    grep -q 'cannot write to standard output: no space left on device' err.txt ||
        fail "'$words' into /dev/full said: $(cat err.txt)"
done
echo "PASS"
