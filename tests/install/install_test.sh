# Installs the build tree $1 into a scratch prefix and checks every installed
# file: the two programs run, the demo movie is the one built and loads, and
# both manual pages render with their sections and the project's version.
set -euo pipefail
build=$1
version=$(sed -n 's/^project(cellcine VERSION \([0-9.]*\).*/\1/p' "$CELLCINE_SOURCE_DIR/CMakeLists.txt")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

want="bin/cellcine
bin/cmvtool
share/bash-completion/completions/cellcine
share/bash-completion/completions/cmvtool
share/cellcine/movie.cmv
share/man/man1/cellcine.1
share/man/man1/cmvtool.1"
got=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[[ "$got" == "$want" ]] || fail "installed files differ:"$'\n'"$got"

for program in cellcine cmvtool; do
    [[ -x "$prefix/bin/$program" ]] || fail "bin/$program is not executable"
done
[[ "$("$prefix/bin/cellcine" --version)" == "cellcine $version" ]] || fail "installed cellcine --version"
[[ "$("$prefix/bin/cmvtool" --help)" == "usage: cmvtool"* ]] || fail "installed cmvtool --help"
# The viewer links the importers' libraries but never the picture exporters'.
# ldd's output is kept whole first: grep -q stops reading at its first match,
# and under pipefail the SIGPIPE that ldd may then get would fail the check.
tool_libs=$(ldd "$prefix/bin/cmvtool")
viewer_libs=$(ldd "$prefix/bin/cellcine")
grep -q libansilove <<<"$tool_libs" || fail "cmvtool no longer links libansilove: the check below proves nothing"
! grep -E 'libansilove|libgd' <<<"$viewer_libs" || fail "cellcine links a picture library"
cmp -s "$prefix/share/cellcine/movie.cmv" "$build/demo/movie.cmv" || fail "the demo movie is not the one built"
"$prefix/bin/cmvtool" check "$prefix/share/cellcine/movie.cmv" >/dev/null || fail "the installed demo does not check"

# render PAGE : the page as plain text, failing on any mandoc message.
render() {
    local text
    text=$(mandoc -T ascii -W warning "$prefix/share/man/man1/$1" 2>&1 | sed 's/.\x08//g') || fail "$1 does not render"
    printf '%s\n' "$text"
}
page=$(render cellcine.1)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "FILE FORMAT" "EXIT STATUS" EXAMPLES; do
    grep -qx "$heading" <<<"$page" || fail "cellcine.1 has no $heading section"
done
for option in --play --loop --hold --wrap --baud --idle-limit --help --version; do
    grep -q -- "$option" <<<"$page" || fail "cellcine.1 does not mention $option"
done
grep -q "cellcine $version" <<<"$page" || fail "cellcine.1 does not carry version $version"

page=$(render cmvtool.1)
for heading in NAME SYNOPSIS COMMANDS OPTIONS DESCRIPTIONS "EXIT STATUS" EXAMPLES; do
    grep -qx "$heading" <<<"$page" || fail "cmvtool.1 has no $heading section"
done
# Every command and option that cmvtool's own help names is documented.
for command in info check make export rec cut join redact; do
    grep -Eq "^ +$command " <<<"$page" || fail "cmvtool.1 does not describe $command"
    for option in $("$prefix/bin/cmvtool" "$command" --help | grep -Eo -- '(^| |\[)--?[a-z][a-z-]*' | tr -d ' [' | sort -u); do
        grep -q -- "$option" <<<"$page" || fail "cmvtool.1 does not document $command $option"
    done
done
# Bash completion: an interactive-like bash with bash-completion and our
# files loaded answers for commands, options, option values and files.
[[ -r /usr/share/bash-completion/bash_completion ]] || fail "bash-completion is not installed"
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.ans" "$work/b.cmv" "$work/pack.zip" "$work/notes.pdf"
# complete LINE : the completions bash offers at the end of LINE, sorted, one a line.
complete() {
    (cd "$work" && PATH="$prefix/bin:$PATH" bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        for f in "$0"/share/bash-completion/completions/*; do source "$f"; done
        read -ra COMP_WORDS <<<"$1"
        [[ "$1" == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$1 COMP_POINT=${#1}
        $(complete -p "${COMP_WORDS[0]}" | sed "s/.*-F \([^ ]*\) .*/\1/") "${COMP_WORDS[0]}" "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]:-}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' "$prefix" "$1")
}
expect_completion() {
    local got
    got=$(complete "$1")
    [[ "$got" == "$2" ]] || fail "completing '$1': got '$got', want '$2'"
}
expect_completion "cellcine --wr" "--wrap"
expect_completion "cellcine --ed" "--edit"
expect_completion "cellcine --edit " $'a.ans\nb.cmv\npack.zip\nsub'
expect_completion "cellcine --wrap " $'pc\nterminal'
expect_completion "cellcine " $'a.ans\nb.cmv\npack.zip\nsub'
expect_completion "cmvtool --v" "--version"
expect_completion "cmvtool help e" "export"
expect_completion "cmvtool ma" "make"
expect_completion "cmvtool make --sc" "--scroll"
expect_completion "cmvtool export --g" "--gif"
expect_completion "cmvtool red" "redact"
expect_completion "cmvtool cut --k" "--keep"
expect_completion "cmvtool cut --from " ""
expect_completion "cmvtool info " $'a.ans\nb.cmv\npack.zip\nsub'
expect_completion "cmvtool rec --pa" "--pause-key"
expect_completion "cmvtool rec --marker-key " $'ctrl+\nnone'
expect_completion "cmvtool rec " $'b.cmv\nsub'
expect_completion "cmvtool rec b.cmv -- ls " $'a.ans\nb.cmv\nnotes.pdf\npack.zip\nsub'
echo "PASS"
