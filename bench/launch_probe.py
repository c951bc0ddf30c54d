#!/usr/bin/env python3
"""One start of a Windows program under Wine, measured from the outside:

  launch_probe.py SECONDS PROGRAM.exe

prints "FIRST_FRAME_MS RSS_KB": the milliseconds from the launch to the first frame the program presents
(Wine's trace of the swap chain's Present on the dxgi channel, read as it is written), and the resident
memory of the program's process SECONDS after the launch (VmRSS; under Wine the `wine` process execs into
the loader, which becomes the Windows process). The program is ended afterwards. Nothing in the program is
changed or asked: both programs compared are measured the same way.
"""
import os
import select
import signal
import subprocess
import sys
import time


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def main():
    seconds = float(sys.argv[1])
    program = sys.argv[2]
    env = dict(os.environ)
    # Only the swap chain's calls: one line per Present, written unbuffered to standard error.
    env["WINEDEBUG"] = "-all,trace+dxgi"
    start = time.monotonic()
    child = subprocess.Popen(["wine", program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    first_frame = None
    pending = b""
    deadline = start + seconds
    # Reads everything the trace writes (a full pipe would stall the program) until the memory is read.
    stream = child.stderr.fileno()
    while child.poll() is None:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([stream], [], [], left)
        if not ready:
            continue
        chunk = os.read(stream, 65536)
        if not chunk:
            time.sleep(min(left, 0.05))  # the stream closed; wait out the time
            continue
        pending += chunk
        if first_frame is None and b"_Present " in pending:
            first_frame = (time.monotonic() - start) * 1000.0
        pending = pending[-256:]
    rss = resident_kb(child.pid) if child.poll() is None else -1
    child.send_signal(signal.SIGKILL)
    child.wait()
    if first_frame is None or rss < 0:
        print("no frame or no process", file=sys.stderr)
        return 1
    print(f"{first_frame:.0f} {rss}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
