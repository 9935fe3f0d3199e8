#!/bin/sh
# scratch_test.sh FUZZER SEEDS WORK: the source fuzzer's scratch directory
# goes once the fuzzer is gone, even killed outright.
set -eu
fuzzer=$1 seeds=$2 work=$3
rm -rf "$work" && mkdir -p "$work/tmp" "$work/corpus"
TMPDIR="$work/tmp" "$fuzzer" -max_total_time=120 "$work/corpus" "$seeds" >"$work/log" 2>&1 &
pid=$!
# wait_for TEST WHAT: polls TEST for 30 seconds.
wait_for() {
  deadline=$(($(date +%s) + 30))
  until eval "$1"; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      echo "FAIL: $2" >&2
      kill -9 "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.1
  done
}
wait_for '[ -n "$(ls -A "$work/tmp")" ]' "the fuzzer made no scratch directory"
kill -9 "$pid"
wait "$pid" || true
wait_for '[ -z "$(ls -A "$work/tmp")" ]' "the scratch directory outlived the fuzzer: $(ls -A "$work/tmp")"
