#!/usr/bin/env python3
# Runs one command and reports its wall time, its own CPU time and its peak
# memory from the kernel's accounting of the child (wait4), so the benchmark
# needs nothing beyond python3. Output: one line "wall user sys maxrss_kib exit".
import os
import subprocess
import sys
import time

def main():
    if len(sys.argv) < 2:
        sys.exit("usage: timed_run.py COMMAND [ARG...]  (stdout and stderr of COMMAND go to /dev/null)")
    start = time.monotonic()
    child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    print("%.3f %.3f %.3f %d %d" % (wall, usage.ru_utime, usage.ru_stime, usage.ru_maxrss, code))

if __name__ == "__main__":
    main()
