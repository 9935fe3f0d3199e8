# The demo movie built by cmvtool: the viewer loads it with "g" and Enter,
# plays it with "p", and comes back to the frame view when it ends.
source "$E2E_LIB"
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
demo="$(dirname "$CELLCINE")/demo/movie.cmv"
[[ -f "$demo" ]] || fail "the build made no demo movie at $demo"
cp "$demo" "$E2E_WORK/movie.cmv"
"$CMVTOOL" check "$E2E_WORK/movie.cmv" >/dev/null || fail "cmvtool check rejects the demo"
frames=$("$CMVTOOL" info "$E2E_WORK/movie.cmv" | sed -n 's/^frame count: //p')

e2e_start
e2e_wait_for '^ Frame 1 of 1 '
e2e_load
e2e_wait_for "^ Frame 1 of $frames "
e2e_keys p
# The title appears 3.5 s into the timeline, the town from the start.
e2e_wait_for 'movies.made.of.character.cells' 15
grep -q '┌' <<<"$(e2e_capture)" || fail "no box-drawing town on screen"
# Playback ends about 14 s in; the viewer then draws its status line again.
e2e_wait_for "^ Frame 1 of $frames " 25
e2e_quit
echo "PASS"
