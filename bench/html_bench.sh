# The web page export (`cmvtool export --html`): the player's size, the
# pages' sizes against their movies, and in headless chromium the time to the
# first picture and whether playback keeps time. Targets: the player code
# (script, style and page template, unminified) under 40 KB; the demo's page
# under 120 KB; every page at most its .cmv file plus 100 KB; the first
# picture within 300 ms of opening the page; after 10 s of playing the
# alternating-full-frames movie of playback_bench.sh, tick 1000 +- 20.
# Exits 1 when a target is missed.
set -euo pipefail
: "${CMVTOOL:?CMVTOOL must point at the built cmvtool}"
: "${CMVFIXTURE:?CMVFIXTURE must point at the fixture writer}"
: "${DEMO_MOVIE:?DEMO_MOVIE must point at the built demo movie}"
here=$(cd "$(dirname "$0")" && pwd)
work=${BENCH_DIR:-$(mktemp -d)}/html-work
mkdir -p "$work"
source "$here/movies.sh"
bash "$here/../tests/web/install.sh" "$work/web" >/dev/null

write_alternating_movie "$work/alternating.cmv"

write_full_frames_description "$work/full.txt"
"$CMVTOOL" make -o "$work/full.cmv" "$work/full.txt"
cp "$DEMO_MOVIE" "$work/demo.cmv"

missed=0
code=$(cat "$here/../export/player.js" "$here/../export/player.css" "$here/../export/page.html" | wc -c)
printf 'player code (player.js %d + player.css %d + page.html %d bytes): %.1f KB, target under 40 KB: ' \
    "$(wc -c <"$here/../export/player.js")" "$(wc -c <"$here/../export/player.css")" \
    "$(wc -c <"$here/../export/page.html")" "$(awk -v b="$code" 'BEGIN { print b / 1024 }')"
if ((code < 40 * 1024)); then echo met; else echo MISSED; missed=1; fi

for name in demo alternating full; do
    "$CMVTOOL" export --html "$work/$name.cmv" -o "$work/$name.html"
    movie=$(stat -c %s "$work/$name.cmv")
    page=$(stat -c %s "$work/$name.html")
    printf '%-12s movie %9d bytes, page %9d bytes (%+.1f KB): ' "$name" "$movie" "$page" \
        "$(awk -v d="$((page - movie))" 'BEGIN { print d / 1024 }')"
    if ((page <= movie + 100 * 1024)); then echo -n 'at most the movie + 100 KB: met'; else echo -n 'MISSED the movie + 100 KB'; missed=1; fi
    if [[ $name == demo ]]; then
        if ((page < 120 * 1024)); then echo ', under 120 KB: met'; else echo ', under 120 KB: MISSED'; missed=1; fi
    else
        echo
    fi
done

NODE_PATH="$work/web/node_modules" WEB_WORK="$work" node "$here/html_bench.js" \
    "$work/demo.html" "$work/full.html" "$work/alternating.html" || missed=1
exit "$missed"
