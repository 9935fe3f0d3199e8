# A movie that only allows reading (mode 444) loads for an ordinary user.
# As root every file is writable, so under root the viewer runs as the
# unprivileged user "nobody", from a folder that user can read.
source "$E2E_LIB"

ro_dir=$(mktemp -d /tmp/cellcine-ro.XXXXXX)
trap 'e2e_cleanup; rm -rf "$ro_dir"' EXIT
chmod 755 "$ro_dir"
cp "$CELLCINE" "$ro_dir/cellcine"
chmod 755 "$ro_dir/cellcine"
"$CMVFIXTURE" "$ro_dir/ro.cmv" --size 40 10 --frames 3 --fill 0 97 2 0 0
chmod 444 "$ro_dir/ro.cmv"
before=$(md5sum <"$ro_dir/ro.cmv")

run_as=""
if [[ "$(id -u)" == 0 ]]; then
    command -v runuser >/dev/null || fail "runuser is needed to run the viewer as an unprivileged user"
    runuser -u nobody -- test -r "$ro_dir/ro.cmv" || fail "cannot run a program as the user nobody"
    run_as="runuser -u nobody --"
fi
printf '#!/bin/sh\ncd %q && exec %s ./cellcine\n' "$ro_dir" "$run_as" >"$ro_dir/run.sh"
chmod 755 "$ro_dir/run.sh"
if [[ -n "$run_as" ]] && runuser -u nobody -- sh -c "printf x >>'$ro_dir/ro.cmv'" 2>/dev/null; then
    fail "the user nobody can write the mode-444 movie: the test would prove nothing"
fi

CELLCINE="$ro_dir/run.sh" e2e_start
e2e_wait_for '^ Frame 1 of 1 '
viewer=""
for pid in $(pgrep -x cellcine); do
    [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$ro_dir/cellcine" ]] && viewer=$pid
done
[[ -n "$viewer" ]] || fail "no viewer process"
[[ -z "$run_as" || "$(ps -o user= -p "$viewer")" == nobody ]] || fail "the viewer does not run as nobody"

e2e_load ro
row0=$(e2e_row 0)
[[ "$row0" == " Frame 1 of 3       []: Select Frame"* ]] || fail "the read-only movie did not load: '$row0'"
[[ "$(e2e_row 1)" == "$(printf 'a%.0s' {1..40})+"* ]] || fail "frame 1 not shown: '$(e2e_row 1)'"
e2e_quit
[[ "$(md5sum <"$ro_dir/ro.cmv")" == "$before" ]] || fail "the movie changed"
echo "PASS"
