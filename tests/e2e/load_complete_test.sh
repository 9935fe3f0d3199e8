# The load prompt's Tab completion: the common prefix of the matches, "/"
# after a folder, a second Tab lists the matches below the question, and a
# completed art name opens by recognition.
source "$E2E_LIB"

printf '\033[2;1HFLAG' >"$E2E_WORK/flag.ans"
printf '\033[2;1HFLOOD' >"$E2E_WORK/flood.ans"
mkdir -p "$E2E_WORK/folder.d"
printf '\033[2;1HINSIDE' >"$E2E_WORK/folder.d/inside.ans"

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys f Tab
e2e_wait_for 'filename\? f *$'
e2e_keys Tab
e2e_wait_for '^  flag\.ans +flood\.ans +folder\.d/'
e2e_keys l Tab
e2e_wait_for 'filename\? fl *$'
e2e_keys a Tab
e2e_wait_for 'filename\? flag\.ans *$'
e2e_keys Enter
e2e_wait_for '^FLAG'
e2e_keys g
e2e_wait_for 'What is the filename\?'
e2e_keys fo Tab
e2e_wait_for 'filename\? folder\.d/ *$'
e2e_keys Tab Enter
e2e_wait_for '^INSIDE'
e2e_quit
echo "PASS"
