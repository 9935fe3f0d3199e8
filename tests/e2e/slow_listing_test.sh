# A pack slow to list (long names, each costly for libarchive to read) puts
# the viewer on screen with the file line counting the files read so far;
# ESC stops the listing, and what was listed by then is shown, the rest
# counted as skipped.
source "$E2E_LIB"
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"

cd "$E2E_WORK"
printf '\033[2;1HFIRST' >a.ans
"$CMVFIXTURE" --long-names slow.tgz 2000 100000 a.ans

E2E_BEFORE='exec 2>errors.txt' e2e_start tmux-256color slow.tgz
e2e_tmux resize-window -x 80 -y 27
# The count goes on changing while the listing runs: no settled screen to wait for.
deadline=$((SECONDS + 30))
until e2e_capture | grep -Eq '^slow\.tgz listing\.\.\. [0-9]+ files \(ESC stops\)'; do
    ((SECONDS < deadline)) && e2e_viewer_running || fail "no file line while the pack was listed"
    sleep 0.05
done
e2e_keys Escape
e2e_wait_for '^FIRST' 30
# The long name gives way on the file line to the count of what was skipped.
e2e_stable | grep -Eq '^1/[0-9]+ \.\.\.n+\.ans \([0-9]+ skipped\) *$' || fail "no file line for the first entry"
e2e_quit stopped
# A tar says nothing of the entries after the stop: at least one is counted.
grep -Eqx 'cellcine: slow\.tgz: [1-9][0-9]* left out: listing stopped' errors.txt ||
    fail "the stopped listing's report: '$(cat errors.txt)'"
e2e_stop
