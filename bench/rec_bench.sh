# cmvtool rec's own CPU time while the command it records prints 1 MB as
# fast as it can, against `script -q` recording the same command, in one run.
#
# The command is `cat` of 1 MB of coloured text lines with cursor moves,
# between two reads of its parent's (the recorder's) CPU time from
# /proc/PPID/schedstat: their difference is what the recorder used while the
# command printed, its start-up left out (cmvtool's dynamic linking alone
# costs tens of ms of CPU, script's almost none).
# Each recorder runs with standard input and output on /dev/null, ROUNDS
# times (5 by default) in turn; its whole CPU time (its children left out) is
# read once it has exited and before it is reaped, so rec's whole figure
# includes making the movie from its journal after the command ended. The
# figures compared are the medians. Target: while the command prints, rec
# costs at most 2x script. Exits 1 when missed.
set -euo pipefail
: "${CMVTOOL:?CMVTOOL must point at cmvtool}"
BENCH_NAME=rec
command -v script >/dev/null || { echo "$BENCH_NAME: script is not installed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "$BENCH_NAME: python3 is not installed" >&2; exit 1; }
work=${BENCH_DIR:-$(mktemp -d)}/$BENCH_NAME-work
mkdir -p "$work"
cd "$work"
ROUNDS=${ROUNDS:-5}

# 1 MB of output: numbered lines in the eight colours, now and then a jump
# of the cursor and an erased line.
python3 - <<'PY'
lines, size, n = [], 0, 0
while size < 1 << 20:
    n += 1
    line = f"\x1b[3{n % 8}mline {n:6d}\x1b[0m the quick brown fox jumps over the lazy dog {n * 7919 % 100000:5d}\r\n"
    if n % 50 == 0:
        line += f"\x1b[{n % 25 + 1};{n % 60 + 1}H\x1b[K"
    lines.append(line)
    size += len(line)
open("output.txt", "w").write("".join(lines)[: 1 << 20])
PY

# own_cpu COMMAND... : the seconds of CPU COMMAND's own process used.
own_cpu() {
    python3 - "$@" <<'PY'
import os, subprocess, sys
null = open(os.devnull, "r+b")
p = subprocess.Popen(sys.argv[1:], stdin=null, stdout=null, stderr=null)
os.waitid(os.P_PID, p.pid, os.WEXITED | os.WNOWAIT)
ns = int(open(f"/proc/{p.pid}/schedstat").read().split()[0])
status = p.wait()
if status != 0:
    sys.exit(f"{sys.argv[1]} exited {status}")
print(ns / 1e9)
PY
}

# The recorded command: the output, between two reads of the recorder's CPU time.
command='read -r t0 rest </proc/$PPID/schedstat; cat output.txt; read -r t1 rest </proc/$PPID/schedstat; echo $((t1 - t0)) >phase'

: >runs
for round in $(seq 1 "$ROUNDS"); do
    rm -f out.cmv typescript phase
    rec=$(own_cpu "$CMVTOOL" rec out.cmv -- sh -c "$command")
    [[ -s out.cmv && -s phase ]] || { echo "$BENCH_NAME: rec wrote no movie" >&2; exit 1; }
    rec_phase=$(cat phase)
    rm -f phase
    peer=$(own_cpu script -q -c "$command" typescript)
    [[ -s phase ]] || { echo "$BENCH_NAME: script's command did not run" >&2; exit 1; }
    echo "$rec_phase $(cat phase) $rec $peer" >>runs
done
python3 - "$ROUNDS" <<'PY'
import statistics, sys
runs = [tuple(map(float, line.split())) for line in open("runs")]
med = lambda k, scale=1: statistics.median(r[k] for r in runs) * scale
rec_phase, peer_phase = med(0, 1e-9), med(1, 1e-9)
rec, peer = med(2), med(3)
ratio = rec_phase / peer_phase
print(f"rec: own CPU while the command prints 1 MB, median of {sys.argv[1]} rounds: "
      f"cmvtool rec {rec_phase:.4f} s, script -q {peer_phase:.4f} s, ratio {ratio:.2f} (target <= 2)")
print(f"rec: whole run, start-up and making the movie included: cmvtool rec {rec:.4f} s, script -q {peer:.4f} s, "
      f"ratio {rec / peer:.2f}")
sys.exit(0 if ratio <= 2 else 1)
PY
