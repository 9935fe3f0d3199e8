# Art packs, pipes and folders that change under the viewer: a zip opens as
# a list of its entries with "ARCHIVE/NAME" on the file line, ">" steps
# through it, "i" shows the entry's SAUCE and the pack's FILE_ID.DIZ; a
# hostile name shows escaped and a nested archive is left out. "cellcine -"
# reads a movie or art from standard input (refused when that is a terminal)
# and takes its keys from the terminal. A folder's file that has gone when
# reached is skipped, and counted.
source "$E2E_LIB"
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"

cd "$E2E_WORK"
sauce() {
    printf '\032SAUCE00%-35s%-20s%-20s%-8s' "$1" "Us" "Group" "20250101"
    head -c 38 /dev/zero
}
{ printf '\033[2;1H\033[1;33mFIRST'; sauce "First Title"; } >first.ans
printf '\033[2;1HSECOND' >second.ans
printf '\033[2;1HHOSTILE' >hostile.ans
printf 'A PACK OF OUR OWN\r\nRELEASED 2025\r\n' >FILE_ID.DIZ
"$CMVFIXTURE" --archive zip inner.zip first.ans
"$CMVFIXTURE" --archive zip pack.zip FILE_ID.DIZ art/first.ans=first.ans b/second.ans=second.ans \
    inner.zip $'c\033[2J.ans=hostile.ans'

e2e_start tmux-256color pack.zip
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^1/4 pack\.zip/FILE_ID\.DIZ'
e2e_keys '>'
e2e_wait_for '^2/4 pack\.zip/art/first\.ans'
e2e_wait_for '^FIRST'
e2e_keys i
e2e_wait_for 'Title: First Title'
e2e_wait_for 'FILE_ID\.DIZ:'
e2e_wait_for 'A PACK OF OUR OWN'
e2e_keys '>'
e2e_wait_for '^3/4 pack\.zip/b/second\.ans'
e2e_wait_for '^SECOND'
e2e_keys '>'
e2e_wait_for '^4/4 pack\.zip/c\\x1B\[2J\.ans'
e2e_wait_for '^HOSTILE'
e2e_quit pack
e2e_stop

# Standard input: a movie, then art; keys come from the terminal.
"$CMVFIXTURE" movie.cmv --frames 2 --fill 0 49 7 0 0 --fill 1 50 7 0 0
E2E_BEFORE='exec <movie.cmv' e2e_start tmux-256color -
e2e_wait_for '^ Frame 1 of 2'
[[ "$(e2e_row 1)" == 1111* ]] || fail "the piped movie's first frame: '$(e2e_row 1)'"
e2e_keys ']'
e2e_wait_for '^ Frame 2 of 2'
[[ "$(e2e_row 1)" == 2222* ]] || fail "the piped movie's second frame: '$(e2e_row 1)'"
e2e_quit stdin-movie
e2e_stop

E2E_BEFORE='exec <second.ans' e2e_start tmux-256color -
e2e_wait_for '^SECOND'
e2e_keys i
e2e_wait_for 'Kind: ANSI art'
# ESC over the panel would only close it.
e2e_keys x
e2e_quit stdin-art
e2e_stop

# From a terminal, "-" would wait for typing: it is refused at once.
E2E_BEFORE='exec 2>stdin-errors.txt' e2e_start tmux-256color -
[[ "$(e2e_wait_exit)" == 1 ]] || fail "cellcine - on a terminal: exit status"
[[ "$(cat stdin-errors.txt)" == "cellcine: -: standard input is a terminal" ]] ||
    fail "cellcine - on a terminal: '$(cat stdin-errors.txt)'"
e2e_stop

# A folder whose middle file is gone by the time it is reached.
mkdir -p folder
cp first.ans folder/a.ans
cp second.ans folder/b.ans
cp hostile.ans folder/c.ans
E2E_BEFORE='exec 2>errors.txt' e2e_start tmux-256color folder
e2e_tmux resize-window -x 80 -y 27
e2e_wait_for '^1/3 a\.ans'
rm folder/b.ans
e2e_keys '>'
e2e_wait_for '^3/3 c\.ans \(1 skipped\)'
e2e_wait_for 'b\.ans'
e2e_quit folder
errors=$(cat errors.txt)
[[ "$errors" == "cellcine: folder/b.ans: no such file" ]] || fail "the skipped file's reason: '$errors'"
# cmvtool takes entries and standard input too; a pipe longer than the
# largest source is refused without being kept whole.
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
"$CMVTOOL" make -o from-pack.cmv pack.zip/b/second.ans
"$CMVTOOL" make -o from-stdin.cmv - <second.ans
cmp -s from-pack.cmv from-stdin.cmv || fail "an entry and the same art piped in make different movies"
[[ "$("$CMVTOOL" check - <movie.cmv)" == "-: valid movie: "* ]] || fail "cmvtool check - reads standard input"
"$CMVFIXTURE" --archive targz movies.tgz movie.cmv
[[ "$("$CMVTOOL" info movies.tgz/movie.cmv)" == *"frame count: 2"* ]] || fail "cmvtool info on an entry"
status=0
head -c $((64 * 1024 * 1024 + 1)) /dev/zero | "$CMVTOOL" make -o big.cmv - 2>big-errors.txt || status=$?
[[ $status == 2 && "$(cat big-errors.txt)" == "cmvtool make: cannot read -: larger than 64 MiB" ]] ||
    fail "an over-large pipe: status $status, '$(cat big-errors.txt)'"
[[ ! -e big.cmv ]] || fail "an over-large pipe left an output"
echo "PASS"
