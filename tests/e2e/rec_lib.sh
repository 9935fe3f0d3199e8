# Shared helpers for the tests of `cmvtool rec`: rec runs in the private tmux
# server of lib.sh in place of the viewer, and a movie's screen at a tick is
# shown by replaying its asciicast export in a pane of the same server.
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
source "$E2E_LIB"
command -v jq >/dev/null || { echo "FAIL: jq is not installed" >&2; exit 1; }
CELLCINE=$CMVTOOL
cd "$E2E_WORK"

# rec_start ARG... : runs `cmvtool rec ARG...` in the pane.
rec_start() { e2e_start tmux-256color rec "$@"; }

# normalised : a capture -e with white text and black paper read as the
# defaults, which is what a movie's cells hold where the pane had none.
# Blank lines at the end are left out.
normalised() {
    sed -E $'s/\e\\[(0|37|40|39|49)m//g; s/[[:space:]]+$//' |
        awk '{ line[NR] = $0; if ($0 != "") last = NR } END { for (i = 1; i <= last; i++) print line[i] }'
}

# movie_screen MOVIE TICK : the screen MOVIE shows at TICK, as a capture -e.
movie_screen() {
    local movie=$1 tick=$2 replay=$E2E_WORK/replay.out prev="" cur="" deadline=$((SECONDS + 10))
    "$CMVTOOL" export --asciicast "$movie" -o "$E2E_WORK/replay.cast" || fail "export of $movie failed"
    jq -rj --argjson t "$(printf '%d.%02d' $((tick / 100)) $((tick % 100)))" \
        'select(type == "array" and .[0] <= $t) | .[2]' "$E2E_WORK/replay.cast" >"$replay"
    e2e_tmux kill-session -t replay 2>/dev/null || true
    e2e_tmux new-session -d -s replay -x 80 -y 25 "cat '$replay'; touch '$replay.done'; sleep 600"
    while [[ ! -e "$replay.done" ]] || [[ "$cur" != "$prev" ]] || [[ -z "$cur" ]]; do
        ((SECONDS < deadline)) || fail "the replay of $movie never settled"
        prev=$cur
        sleep 0.05
        cur=$(e2e_tmux capture-pane -p -e -t replay)
    done
    rm -f "$replay.done"
    e2e_tmux kill-session -t replay
    printf '%s\n' "$cur" | normalised
}

# first_tick MOVIE TEXT : the first tick at which MOVIE's screen shows TEXT.
first_tick() {
    local found
    found=$("$CMVTOOL" find "$2" "$1" | head -1) || true
    [[ -n "$found" ]] || fail "$1 never shows \"$2\""
    cut -d: -f2 <<<"$found"
}

# within A B SLACK LABEL : fails unless A and B differ by at most SLACK.
within() {
    local d=$(($1 - $2))
    ((d < 0)) && d=$((-d))
    ((d <= $3)) || fail "$4: $1 and $2 differ by more than $3"
}

# strings MOVIE : the entries of MOVIE's string table 1, one a line.
strings() { "$CMVTOOL" info "$1" | sed -n '/^string table 1/,/^string table 2/p' | sed -E 's/^ +[0-9]+  "(.*)"$/\1/'; }
