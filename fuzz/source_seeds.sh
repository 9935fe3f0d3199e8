#!/bin/sh
# source_seeds.sh OUT READER RECORDING ANSI DEMO writes the source fuzzer's
# seeds into OUT from the other targets' seeds: each behind the first byte
# that picks the extension of its kind (0 .cmv, 1 .ans, 2 .cast, 3 .ttyrec,
# 4 .txt), and each recording and piece of art once more behind 5 (no
# extension), to be recognised by its content. The recording and ANSI seeds
# lose their own first byte, which picks their kind or options.
set -eu
out=$1 reader=$2 recording=$3 ansi=$4 demo=$5
mkdir -p "$out"
# seed NAME BYTE FILE FROM: BYTE, then FILE from its byte FROM (1 for all of it).
seed() {
  { printf "\\$(printf %o "$2")"; tail -c +"$4" "$3"; } >"$out/$1"
}
for f in "$reader"/*; do seed "movie-${f##*/}" 0 "$f" 1; done
for f in "$recording"/*; do
  kind=$(od -An -tu1 -N1 "$f" | tr -d ' ')
  seed "recording-${f##*/}" $((kind % 2 ? 3 : 2)) "$f" 2
  seed "recording-${f##*/}-unnamed" 5 "$f" 2
done
for f in "$ansi"/*; do
  seed "art-${f##*/}" 1 "$f" 2
  seed "art-${f##*/}-unnamed" 5 "$f" 2
done
for f in "$demo"/*.txt; do seed "description-${f##*/}" 4 "$f" 1; done
