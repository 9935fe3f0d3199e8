# Opening a pack starts no program: an entry or a file compressed for an
# outside program (lrzip, lzop, grzip) is refused with its reason, and the
# only execve is the viewer's own; the pack is walked once for its listing
# and once for the entry shown. An idle viewer showing an entry makes no
# system call but waiting for a key and its pause. An archive piped in opens
# as a pack; bytes piped in that are no text are not art.
source "$E2E_LIB"
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
command -v strace >/dev/null || fail "strace is not installed"

cd "$E2E_WORK"
rm -rf bin && mkdir bin
for program in lrzip lzop grzip; do
    printf '#!/bin/sh\necho "$0" >>%q/ran.txt\ncat\n' "$E2E_WORK" >"bin/$program"
    chmod +x "bin/$program"
done
rm -f ran.txt
printf '\033[2;1HFIRST' >a.ans
{ printf 'LRZI\000\006'; head -c 40 /dev/zero; } >lone.lrz
{ printf '\211LZO\000\r\n\032\n'; head -c 40 /dev/zero; } >lone.lzo
"$CMVFIXTURE" --archive zip pack.zip a.ans b.ans=lone.lrz c.ans=lone.lzo
viewer=$CELLCINE
# LeakSanitizer cannot work under ptrace.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The viewer under strace, stepping onto both refused entries.
CELLCINE=$(command -v strace) E2E_BEFORE="export PATH='$E2E_WORK/bin':\$PATH" \
    e2e_start tmux-256color -f -qq -e trace=execve,open,openat -o execve.log "$viewer" pack.zip
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^1/3 pack\.zip/a\.ans \(2 skipped\)'
e2e_keys '>'
e2e_wait_for 'b\.ans: compressed for lrzip, an outside program'
e2e_quit execve
execs=$(grep -c 'execve(' execve.log || true)
[[ "$execs" == 1 ]] || fail "opening the pack ran programs: $(cat execve.log)"
# The pack is opened to look at its start, to see that libarchive reads it,
# to list it and to read the entry shown; the refused entries were known from the listing.
opens=$(grep -c 'open.*"pack\.zip"' execve.log || true)
[[ "$opens" == 4 ]] || fail "the pack was opened $opens times: $(grep pack.zip execve.log)"
e2e_stop
for lone in lone.lrz:lrzip lone.lzo:lzop; do
    program=${lone#*:} lone=${lone%:*}
    status=0
    PATH="$E2E_WORK/bin:$PATH" strace -f -qq -e trace=execve -o lone.log "$viewer" "$lone" </dev/null \
        2>lone-errors.txt || status=$?
    [[ $status == 1 ]] || fail "$lone: exit status $status"
    [[ "$(grep -c 'execve(' lone.log)" == 1 ]] || fail "$lone ran programs: $(cat lone.log)"
    [[ "$(cat lone-errors.txt)" == "cellcine: $lone: compressed for $program, an outside program; not read" ]] ||
        fail "$lone: '$(cat lone-errors.txt)'"
done
[[ ! -e ran.txt ]] || fail "an outside program ran: $(cat ran.txt)"

# Idle over an entry: over two seconds, only the wait for a key and the pause between passes.
e2e_start tmux-256color pack.zip
e2e_wait_for '^FIRST'
pid=$(e2e_viewer_pid)
timeout -s INT 2 strace -c -p "$pid" -o idle.txt 2>/dev/null || true
calls=$(awk '$NF ~ /^[a-z_0-9]+$/ && $NF != "syscall" && $NF != "total" { print $NF }' idle.txt | sort | tr '\n' ' ')
[[ -n "$calls" ]] || fail "strace saw no system call at all: $(cat idle.txt)"
for call in $calls; do
    case $call in
    poll | ppoll | select | pselect6 | clock_nanosleep | nanosleep | restart_syscall) ;;
    *) fail "the idle viewer made '$call' calls: $(cat idle.txt)" ;;
    esac
done
e2e_quit idle
e2e_stop

# A pack piped in is a list of its entries.
E2E_BEFORE='exec <pack.zip' e2e_start tmux-256color -
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^1/3 -/a\.ans \(2 skipped\)'
e2e_wait_for '^FIRST'
e2e_quit stdin-pack
e2e_stop

# A program piped in is no art, and an archive says what it is.
status=0
"$CMVTOOL" check - <"$viewer" >check.txt 2>&1 || status=$?
[[ $status != 0 ]] && ! grep -q valid check.txt || fail "cmvtool check - on a program: $status '$(cat check.txt)'"
status=0
"$CMVTOOL" check - <pack.zip >check.txt 2>&1 || status=$?
[[ $status != 0 ]] && grep -q 'an archive' check.txt || fail "cmvtool check - on a pack: $status '$(cat check.txt)'"
echo "PASS"
