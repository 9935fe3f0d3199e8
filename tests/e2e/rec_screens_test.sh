# cmvtool rec under tmux: the movie's screens at sampled ticks are what the
# pane showed, on time; a resize of the pane changes nothing in the movie;
# the command's exit status is passed on and stored; the terminal's modes
# come back.
source "$(dirname "$0")/rec_lib.sh"
rm -f shot.* go.* screens.cmv* times

cat >script.sh <<'SH'
wait_for() { until [ -e "$1" ]; do sleep 0.01; done; }
printf '\033[2J\033[Hfirst screen\r\n\033[31mred line\033[0m'
wait_for go.1
echo "$EPOCHREALTIME" >times
printf '\033[5;20H\033[92mbright green\033[0m\033[12;1H\033[44mon blue\033[0m second'
size=$(stty size)
sleep 1
echo "$EPOCHREALTIME" >>times
printf '\033[2;1H\033[K\033[33mthird\033[0m\033[20;40Hsize %s' "$size"
wait_for go.2
exit 7
SH
rec_start screens.cmv -- bash script.sh
e2e_wait_for 'red line'
e2e_capture -e | normalised >shot.1
touch go.1
e2e_wait_for 'second'
e2e_capture -e | normalised >shot.2
# The pane shrinks, and grows back, while the command runs.
e2e_tmux resize-window -x 50 -y 15 2>/dev/null || e2e_tmux resize-pane -x 50 -y 15
e2e_wait_for 'third'
e2e_tmux resize-window -x 80 -y 25 2>/dev/null || e2e_tmux resize-pane -x 80 -y 25
touch go.2
status=$(e2e_wait_exit 20)
[[ "$status" == 7 ]] || fail "rec exited $status, not the command's 7"
for flag in icanon echo; do
    grep -qw -- "-$flag" "$E2E_STATUS.stty" && fail "terminal mode $flag not restored"
done
[[ ! -e screens.cmv.journal.cast ]] || fail "the journal was left behind"

t1=$(first_tick screens.cmv 'red line')
t2=$(first_tick screens.cmv 'on blue')
t3=$(first_tick screens.cmv 'third')
# The third screen comes when the script says it wrote it, to a tick or two.
elapsed=$(awk '{ t[NR] = $1 } END { printf "%d", (t[2] - t[1]) * 100 + 0.5 }' times)
within $((t3 - t2)) "$elapsed" 2 "the third screen's time after the second"
for n in 1 2; do
    tick=$([[ $n == 1 ]] && echo $((t1 + 1)) || echo $((t2 + 50)))
    movie_screen screens.cmv "$tick" >movie.$n
    diff shot.$n movie.$n >&2 || fail "the movie at tick $tick differs from what the pane showed"
done
# The command kept its 80 x 25 terminal through the pane's resize.
movie_screen screens.cmv $((t3 + 5)) >movie.3
grep -q 'size 25 80' movie.3 || fail "the command's terminal changed size: $(grep size movie.3)"
"$CMVTOOL" info screens.cmv >info.txt
grep -q '^width: 80$' info.txt && grep -q '^height: 25$' info.txt || fail "movie size: $(head -5 info.txt)"
strings screens.cmv >strings.txt
for entry in 'exit=7' 'command=bash script.sh' 'date=20'; do
    grep -q "^$entry" strings.txt || fail "no $entry in the strings: $(cat strings.txt)"
done
echo PASS
