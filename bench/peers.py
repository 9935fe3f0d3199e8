#!/usr/bin/env python3
"""Helpers for peers_bench.sh.

  peers.py ttyrec CAST OUT     writes the asciicast v2 recording CAST as a
                               ttyrec file OUT (same output, same times)
  peers.py run REPORT CMD...   runs CMD, then writes to REPORT one line:
                               wall seconds, CMD's user and system CPU
                               seconds (its rusage), and the bytes it wrote
"""
import json
import os
import struct
import sys
import time


def cast_to_ttyrec(cast_path, out_path):
    with open(cast_path, encoding="utf-8") as cast, open(out_path, "wb") as out:
        header = json.loads(cast.readline())
        if header.get("version") != 2:
            sys.exit("peers.py: %s is not an asciicast v2 recording" % cast_path)
        for line in cast:
            if not line.strip():
                continue
            at, kind, data = json.loads(line)
            if kind != "o":
                continue
            payload = data.encode("utf-8")
            usec = round(at * 1e6)
            # A ttyrec record: seconds, microseconds, length (little-endian
            # 32-bit each), then the bytes.
            out.write(struct.pack("<III", usec // 1000000, usec % 1000000, len(payload)))
            out.write(payload)


def written_bytes(pid):
    with open("/proc/%d/io" % pid) as io:
        for line in io:
            key, value = line.split(":")
            if key == "wchar":
                return int(value)
    return -1


def run(report, argv):
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    # Wait for the end without reaping, so /proc still has its byte count.
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    wall = time.monotonic() - start
    wrote = written_bytes(pid)
    _, status, usage = os.wait4(pid, 0)
    with open(report, "w") as out:
        out.write("%.4f %.4f %.4f %d %d\n" % (wall, usage.ru_utime, usage.ru_stime, wrote, os.waitstatus_to_exitcode(status)))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "ttyrec":
        cast_to_ttyrec(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
