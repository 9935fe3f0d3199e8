# The command line without a terminal: help and version reach a pipe, usage
# errors exit 2, and a viewer whose standard output is not a terminal writes
# nothing to it and exits 1.
source "$E2E_LIB"
cd "$E2E_WORK"
"$CMVFIXTURE" good.cmv --frames 2

version=$(sed -n 's/^project(cellcine VERSION \([0-9.]*\).*/\1/p' "$CELLCINE_SOURCE_DIR/CMakeLists.txt")
[[ -n "$version" ]] || fail "no version in CMakeLists.txt"

for option in --version -V; do
    out=$("$CELLCINE" $option </dev/null | cat; echo "status ${PIPESTATUS[0]}")
    [[ "$out" == "cellcine $version"$'\n'"status 0" ]] || fail "$option gave '$out'"
done
for option in --help -h; do
    "$CELLCINE" $option </dev/null 2>err.txt | cat >help.txt
    [[ "${PIPESTATUS[0]}" == 0 && ! -s err.txt ]] || fail "$option: status ${PIPESTATUS[0]}, '$(cat err.txt)'"
    head -1 help.txt | grep -qx 'usage: cellcine \[OPTIONS\] \[FILE\.\.\.\]' || fail "$option: '$(head -1 help.txt)'"
done

# run_expect STATUS STDERR ARG... : runs the viewer with standard output to a
# file and requires STATUS, exactly STDERR, and an empty output file.
run_expect() {
    local want_status=$1 want_err=$2 status=0
    shift 2
    "$CELLCINE" "$@" >out.txt 2>err.txt </dev/null || status=$?
    [[ "$status" == "$want_status" ]] || fail "$*: exit status $status"
    [[ "$(cat err.txt)" == "$want_err" ]] || fail "$*: standard error '$(cat err.txt)'"
    [[ ! -s out.txt ]] || fail "$*: wrote $(wc -c <out.txt) bytes to standard output"
}

run_expect 1 "cellcine: standard output is not a terminal"
run_expect 1 "cellcine: standard output is not a terminal" --play good
run_expect 1 "cellcine: nothing.cmv: no such file" nothing.cmv
run_expect 2 $'cellcine: unknown option \'--frobnicate\'\nTry \'cellcine --help\'.' --frobnicate
run_expect 1 $'cellcine: a: no such file\ncellcine: b: no such file' a b
run_expect 2 $'cellcine: --hold takes a number of ticks from 1 to 1000000\nTry \'cellcine --help\'.' --hold 0 a
run_expect 2 $'cellcine: --play needs a FILE\nTry \'cellcine --help\'.' --play
echo "PASS"
