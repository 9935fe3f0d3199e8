# cmvtool rec's own CPU time while the command it records prints 1 MB as
# fast as it can, against `script -q` recording the same command, in one run.
#
# The command is `cat` of 1 MB of coloured text lines with cursor moves. Each
# recorder runs with standard input and output on /dev/null, ROUNDS times (5
# by default) in turn; a recorder's own CPU time (user + system, its children
# left out) is read from /proc/PID/stat once it has exited and before it is
# reaped, so rec's figure includes making the movie from its journal. The
# figures compared are the medians. Target: rec costs at most 2x script.
# Exits 1 when missed.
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
fields = open(f"/proc/{p.pid}/stat").read().rsplit(")", 1)[1].split()
ticks = int(fields[11]) + int(fields[12])  # utime, stime
status = p.wait()
if status != 0:
    sys.exit(f"{sys.argv[1]} exited {status}")
print(ticks / os.sysconf("SC_CLK_TCK"))
PY
}

: >runs
for round in $(seq 1 "$ROUNDS"); do
    rm -f out.cmv typescript
    rec=$(own_cpu "$CMVTOOL" rec out.cmv -- cat output.txt)
    [[ -s out.cmv ]] || { echo "$BENCH_NAME: rec wrote no movie" >&2; exit 1; }
    peer=$(own_cpu script -q -c 'cat output.txt' typescript)
    echo "$rec $peer" >>runs
done
python3 - "$ROUNDS" <<'PY'
import statistics, sys
runs = [tuple(map(float, line.split())) for line in open("runs")]
rec = statistics.median(r for r, _ in runs)
peer = statistics.median(p for _, p in runs)
ratio = rec / max(peer, 0.01)
print(f"rec: own CPU while recording 1 MB, median of {sys.argv[1]} rounds: "
      f"cmvtool rec {rec:.3f} s, script -q {peer:.3f} s, ratio {ratio:.2f} (target <= 2)")
sys.exit(0 if ratio <= 2 else 1)
PY
