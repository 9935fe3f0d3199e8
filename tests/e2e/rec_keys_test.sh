# cmvtool rec's keys under tmux: the pause key leaves out of the movie what
# the command showed while paused and the time it lasted, and the movie goes
# on from the screen the command left; the marker key adds markers at the
# ticks they were pressed; neither key reaches the command.
source "$(dirname "$0")/rec_lib.sh"
rm -f go.* times pause.cmv* marks.cmv* keys.cmv* got

# Pause: "hidden" is shown and erased while paused; "kept" stays on screen.
cat >pause.sh <<'SH'
wait_for() { until [ -e "$1" ]; do sleep 0.01; done; }
echo "$EPOCHREALTIME" >times
printf '\033[2J\033[Hone\r\n'
wait_for go.1
printf 'hidden'
sleep 0.2
printf '\r\033[Kkept\r\n'
touch go.printed
wait_for go.2
echo "$EPOCHREALTIME" >>times
printf 'three\r\n'
SH
rec_start pause.cmv -- bash pause.sh
e2e_wait_for '^one'
# The command's terminal echoes x: once it shows, rec has read the pause key before it.
e2e_keys 'C-\' x
e2e_wait_for '^onex|^x'
start=$SECONDS
touch go.1
deadline=$((SECONDS + 10))
until [[ -e go.printed ]]; do ((SECONDS < deadline)) || fail "the command did not go on while paused"; sleep 0.02; done
e2e_wait_for '^kept'
sleep 1.5 # time spent paused, which the movie leaves out
e2e_keys 'C-\' y
e2e_wait_for 'y'
touch go.2
status=$(e2e_wait_exit 20)
[[ "$status" == 0 ]] || fail "rec exited $status"
"$CMVTOOL" find hidden pause.cmv >/dev/null && fail "output shown while paused is in the movie"
one=$(first_tick pause.cmv one)
kept=$(first_tick pause.cmv kept)
three=$(first_tick pause.cmv three)
# At least the 1.5 s spent paused is missing from the movie's time.
real=$(awk '{ t[NR] = $1 } END { printf "%d", (t[2] - t[1]) * 100 }' times)
((real - (three - one) >= 148)) || fail "the pause's time is in the movie: one at $one, three at $three, $real ticks apart"
((three >= kept && kept >= one)) || fail "the screens are out of order: $one, $kept, $three"
# The screen at resuming is in the movie, exactly.
movie_screen pause.cmv "$kept" | grep -q '^kept' || fail "the screen the command left is not in the movie"
e2e_stop

# Markers: one during the first screen, one during the second, each sent
# before the key the command waits for to go on; the command reads its keys
# raw and gets every key but the marker key.
cat >marks.sh <<'SH'
stty raw -echo
printf '\033[2J\033[Hstage one\r\n'
head -c 1 >got
printf 'stage two\r\n'
head -c 2 >>got
printf 'stage three\r\n'
sleep 0.3
SH
rec_start marks.cmv -- sh marks.sh
e2e_wait_for 'stage one'
e2e_keys 'C-]' z
e2e_wait_for 'stage two'
e2e_keys a 'C-]' b
e2e_wait_for 'stage three'
status=$(e2e_wait_exit 20)
[[ "$status" == 0 ]] || fail "rec exited $status"
[[ "$(od -An -c got | tr -d ' ')" == zab ]] || fail "the command read: $(od -An -c got)"
one=$(first_tick marks.cmv 'stage one')
two=$(first_tick marks.cmv 'stage two')
three=$(first_tick marks.cmv 'stage three')
mapfile -t marks < <(strings marks.cmv | sed -n 's/^marker=//p')
[[ ${#marks[@]} == 2 && "${marks[0]}" == *" marker 1" && "${marks[1]}" == *" marker 2" ]] ||
    fail "markers: ${marks[*]}"
m1=${marks[0]%% *} m2=${marks[1]%% *}
((m1 >= one && m1 <= two && m2 >= two && m2 <= three)) ||
    fail "markers at $m1 and $m2; the stages at $one, $two and $three"

# Other keys, and "none": with the pause key off, Ctrl+\ reaches the command.
e2e_stop
rm -f got
rec_start --pause-key none --marker-key C-x keys.cmv -- sh -c 'stty raw -echo; printf ready; head -c 2 >got'
e2e_wait_for 'ready'
e2e_keys 'C-\' 'C-x' 'C-a'
status=$(e2e_wait_exit 20)
[[ "$(od -An -tx1 got | tr -d ' ')" == 1c01 ]] || fail "the command read: $(od -An -tx1 got)"
strings keys.cmv | grep -q '^marker=.* marker 1$' || fail "Ctrl+X added no marker"
echo PASS
