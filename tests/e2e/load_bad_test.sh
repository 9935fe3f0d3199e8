# Files that cannot be loaded leave the viewer running and the movie it held
# whole, on the frame it showed, its timeline still playing: a missing name,
# a folder with nothing to open, a FIFO, a truncated file and a frame count
# beyond the store. The status line says why, naming what was typed (or the
# completed name that exists) where the reason leaves room, in place of the
# key hints, until the next key.
source "$E2E_LIB"

"$CMVFIXTURE" "$E2E_WORK/good.cmv" --size 40 10 --frames 5 --fill 1 98 2 0 0 --fill 3 80 2 0 0 \
    --cue 3 0 29999 0
"$CMVFIXTURE" "$E2E_WORK/big.cmv" --frames 1001
head -c 16020 "$E2E_WORK/good.cmv" >"$E2E_WORK/cut.cmv"
mkdir -p "$E2E_WORK/dir.cmv"
rm -f "$E2E_WORK/pipe.cmv" && mkfifo "$E2E_WORK/pipe.cmv"

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_load good
e2e_wait_for '^ Frame 1 of 5 '
hints=" Frame 2 of 5       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit"
declare -A message=(
    [absent]="absent: no such file"
    [dir]="dir.cmv: holds no file the viewer opens"
    [pipe]="pipe.cmv: not a regular file"
    [cut]="file ends inside frames: needs 40000 bytes but only 16008..."
    [big]="big.cmv: frame count 1001 is outside 0-1000 at byte offset 0"
)
e2e_keys ']'
for name in absent dir pipe cut big; do
    # Any key clears the message; "x" does nothing else.
    e2e_keys x
    e2e_wait_for '^ Frame 2 of 5 '
    [[ "$(e2e_row 0)" == "$hints"* ]] || fail "before $name: the key hints are not back: '$(e2e_row 0)'"
    e2e_keys g
    e2e_wait_for 'What is the filename\?'
    e2e_keys "$name" Enter
    e2e_wait_for "^ Frame 2 of 5       ${message[$name]%%:*}: "
    screen=$(e2e_stable)
    row0=$(sed -n 1p <<<"$screen")
    row1=$(sed -n 2p <<<"$screen")
    want=$(printf ' Frame 2 of 5       %-60s' "${message[$name]}")
    [[ "$row0" == "$want" ]] || fail "after $name: status '$row0'"
    [[ "$row1" == "$(printf 'b%.0s' {1..40})+"* ]] || fail "after $name: row 1 '$row1'"
done
# The timeline is whole: "p" plays frame 3 ("P") over the picture.
e2e_keys p
e2e_wait_for '^PPPPPPPPPP'
e2e_keys q
e2e_wait_for '^ Frame 2 of 5 '
# A successful load shows nothing new.
e2e_load good
[[ "$(e2e_row 0)" == " Frame 1 of 5       []: Select Frame"* ]] || fail "after a good load: '$(e2e_row 0)'"
e2e_viewer_running || fail "viewer ended"

e2e_quit
echo "PASS"
