# cmvtool rec cut off under tmux: on a hang-up or SIGTERM it ends the command
# and writes the movie from what it has; after kill -9 its journal is left,
# and `cmvtool make` makes from a journal the movie rec makes.
source "$(dirname "$0")/rec_lib.sh"
rm -f stop*.cmv* killed.cmv* kept.cast same.cmv pid.*

# The command shows its first words, then waits long; its process id is kept.
cat >long.sh <<'SH'
echo $$ >"pid.$1"
printf '\033[2J\033[Hbefore the end\r\n'
sleep 60
SH

# rec_pid : rec's process id, once it has started the command.
rec_pid() { e2e_viewer_pid; }

for sig in HUP TERM; do
    rec_start "stop-$sig.cmv" -- sh long.sh "$sig"
    e2e_wait_for 'before the end'
    kill -s "$sig" "$(rec_pid)"
    status=$(e2e_wait_exit 20)
    [[ "$status" == 129 ]] || fail "SIG$sig: rec exited $status, not the hung-up command's 129"
    e2e_wait_for "$sig.*the recording ends here; the command was ended"
    "$CMVTOOL" find 'before the end' "stop-$sig.cmv" >/dev/null || fail "SIG$sig: the movie misses the screen"
    strings "stop-$sig.cmv" | grep -q '^exit=129$' || fail "SIG$sig: no exit=129"
    ! kill -0 "$(cat "pid.$sig")" 2>/dev/null || fail "SIG$sig: the command still runs"
    [[ ! -e "stop-$sig.cmv.journal.cast" ]] || fail "SIG$sig: the journal was left behind"
    e2e_stop
done

# The terminal goes away: the pane and its server end while recording.
rec_start stop-gone.cmv -- sh long.sh gone
e2e_wait_for 'before the end'
e2e_stop
deadline=$((SECONDS + 10))
until [[ -e stop-gone.cmv && ! -e stop-gone.cmv.journal.cast ]]; do
    ((SECONDS < deadline)) || fail "no movie after the terminal went away"
    sleep 0.05
done
"$CMVTOOL" find 'before the end' stop-gone.cmv >/dev/null || fail "the terminal went away: the movie misses the screen"
! kill -0 "$(cat pid.gone)" 2>/dev/null || fail "the terminal went away: the command still runs"

# kill -9: the journal holds what was shown within a second, and make turns it into a movie.
rec_start killed.cmv -- sh long.sh 9
e2e_wait_for 'before the end'
deadline=$((SECONDS + 10))
until grep -q 'before the end' killed.cmv.journal.cast 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the journal never got the command's output"
    sleep 0.05
done
kill -9 "$(rec_pid)"
e2e_wait_exit 20 >/dev/null
[[ ! -e killed.cmv ]] || fail "a movie appeared after kill -9"
"$CMVTOOL" make -o killed.cmv killed.cmv.journal.cast || fail "make refused the journal"
"$CMVTOOL" find 'before the end' killed.cmv >/dev/null || fail "the journal's movie misses the screen"
kill "$(cat pid.9)" 2>/dev/null || true
# A new recording to the same movie refuses to start over the journal.
"$CMVTOOL" rec --overwrite killed.cmv -- true </dev/null >/dev/null 2>err.txt && fail "rec started over a journal"
grep -q 'journal of a recording that did not end' err.txt || fail "no word of the journal: $(cat err.txt)"
e2e_stop

# --cast keeps the journal; make makes the same movie from it, byte for byte.
rec_start --cast kept.cast --title 'A title' stop-cast.cmv -- sh -c 'printf "\033[2J\033[Hone"; sleep 0.3; printf " two"'
status=$(e2e_wait_exit 20)
[[ "$status" == 0 ]] || fail "rec exited $status"
[[ -s kept.cast && ! -e stop-cast.cmv.journal.cast ]] || fail "--cast did not keep the journal as kept.cast"
"$CMVTOOL" make -o same.cmv kept.cast
cmp stop-cast.cmv same.cmv || fail "make of the journal differs from rec's movie"
strings stop-cast.cmv | grep -q '^title=A title$' || fail "no title"
echo PASS
