# Never losing work in the editor: art is never written over (the first save
# asks for a name, proposing FILE.cmv), the unsaved-changes question, and a
# hang-up or SIGTERM writing the work to NAME.recovered.cmv, numbered rather
# than written over, and named on standard error.
source "$E2E_LIB"

# cell FILE ROW COL : the cell's four bytes (glyph, fg, bg, bright) in a movie file.
cell() { od -An -tu1 -j $((12 + ($3 * 25 + $2) * 4)) -N4 "$1" | xargs; }

cd "$E2E_WORK"
rm -f art.* m.* err.log
printf 'ART\r\n' >art.ans
e2e_start tmux-256color --edit art.ans
e2e_wait_for '^ART'
e2e_keys X C-s
e2e_wait_for 'What is the filename\? +art\.cmv'
e2e_keys Enter
e2e_wait_for 'saved art\.cmv'
[[ "$(cat art.ans)" == $'ART\r' ]] || fail "the art was written over"
[[ "$(cell art.cmv 0 0)" == "88 7 0 0" ]] || fail "art.cmv holds $(cell art.cmv 0 0)"
# Saved once, Ctrl+S writes art.cmv again without asking.
e2e_keys Right Y C-s
e2e_wait_for 'saved art\.cmv'
[[ "$(cell art.cmv 0 2)" == "89 7 0 0" ]] || fail "the second save"

# Unsaved changes: Esc stays, n leaves without saving.
e2e_keys Z C-q
e2e_wait_for 'Save changes to art\.cmv\? \(y/n, Esc stays\)'
e2e_keys Escape
e2e_wait_for 'frame 1 of 1'
e2e_keys Escape
e2e_wait_for 'Save changes to art\.cmv\?'
e2e_keys n
status=$(e2e_wait_exit)
[[ "$status" == 0 ]] || fail "exit status $status"
[[ "$(cell art.cmv 0 3)" == "32 7 0 0" ]] || fail "n saved the changes"
e2e_stop

# A hang-up, then SIGTERM: each writes a recovery file of its own.
printf 'set -g default-terminal tmux-256color\nset -g escape-time 0\n' >tmux.conf
for ending in hangup term; do
    e2e_tmux -f tmux.conf new-session -d -x 80 -y 25 "cd '$E2E_WORK' && exec '$CELLCINE' --edit m.cmv 2>>err.log"
    e2e_wait_for 'frame 1 of 1'
    pid=$(e2e_viewer_pid)
    e2e_keys Q
    e2e_wait_for '^Q'
    if [[ $ending == hangup ]]; then e2e_tmux kill-server; else kill -TERM "$pid"; fi
    deadline=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the editor lives on after $ending"
        sleep 0.05
    done
    e2e_stop
done
[[ ! -e m.cmv ]] || fail "m.cmv was written without a save"
for name in m.recovered.cmv m.recovered.2.cmv; do
    [[ "$(cell "$name" 0 0)" == "81 7 0 0" ]] || fail "$name does not hold the work"
    grep -q "cellcine: unsaved changes written to $name" err.log || fail "$name not named: $(cat err.log)"
done
echo "PASS"
