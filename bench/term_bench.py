#!/usr/bin/env python3
"""Measures a full-screen terminal program in a pseudo-terminal: the first full screen, bytes and
time per key, redraw after a resize, CPU while waiting for a key, peak resident memory.

  term_bench.py [--runs N] [--json] SCENARIO...      (scenarios listed with --list)

Every scenario runs N times, interleaved with the others, and the medians are printed. A frame
is complete when the program has sent nothing for QUIET_MS."""
import argparse
import fcntl
import json
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

QUIET_MS = 40
HERE = os.path.dirname(os.path.abspath(__file__))
KEYS = {
    "up": b"\x1b[A", "down": b"\x1b[B", "right": b"\x1b[C", "left": b"\x1b[D",
    "enter": b"\r", "tab": b"\t", "esc": b"\x1b", "f1": b"\x1bOP", "alt-x": b"\x1bx",
    "alt-c": b"\x1bc", "space": b" ",
}


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class Session:
    def __init__(self, argv, cwd=None, env=None, cols=80, rows=25):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if cwd:
                os.chdir(cwd)
            e = dict(os.environ)
            e.update({"TERM": "xterm-256color", "LANG": "C.UTF-8"})
            e.pop("NO_COLOR", None)
            e.update(env or {})
            os.execvpe(argv[0], argv, e)
        set_size(self.fd, cols, rows)
        self.start = time.perf_counter()

    def read_frame(self, first_timeout=3.0):
        """Reads until the output has been quiet for QUIET_MS; returns (bytes, seconds to the last byte)."""
        t0 = time.perf_counter()
        got, last = 0, None
        deadline = t0 + first_timeout
        while True:
            timeout = QUIET_MS / 1000 if last is not None else max(0.0, deadline - time.perf_counter())
            r, _, _ = select.select([self.fd], [], [], timeout)
            if not r:
                break
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            if b"\x1b[6n" in data:  # a cursor position query: answer as a terminal would
                os.write(self.fd, b"\x1b[1;1R")
            if b"\x1b[c" in data or b"\x1b[0c" in data:
                os.write(self.fd, b"\x1b[?1;2c")
            got += len(data)
            last = time.perf_counter()
        return got, (last - t0) if last is not None else None

    def send(self, data):
        os.write(self.fd, data)

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def resize(self, cols, rows):
        set_size(self.fd, cols, rows)
        os.kill(self.pid, signal.SIGWINCH)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def measure(argv, cwd=None, env=None, setup_keys=(), keys=(), resizes=0, idle_s=0.0):
    s = Session(argv, cwd, env)
    try:
        frame_bytes, first = s.read_frame()
        result = {"first_frame_ms": first * 1000 if first else None, "frame_bytes": frame_bytes}
        for k in setup_keys:
            s.send(KEYS.get(k, k.encode() if isinstance(k, str) else k))
            s.read_frame()
        per_key = []
        for k in keys:
            s.send(KEYS.get(k, k.encode() if isinstance(k, str) else k))
            n, t = s.read_frame()
            per_key.append((n, t))
        if per_key:
            result["bytes_per_key"] = statistics.median(n for n, _ in per_key)
            times = [t for _, t in per_key if t is not None]
            result["ms_per_key"] = statistics.median(times) * 1000 if times else None
        if resizes:
            times = []
            for i in range(resizes):
                s.resize(80 + (i % 2), 25)
                t0 = time.perf_counter()
                n, t = s.read_frame()
                if t is not None:
                    times.append(t)
            result["resize_redraw_ms"] = statistics.median(times) * 1000 if times else None
        if idle_s:
            c0 = s.cpu_seconds()
            time.sleep(idle_s)
            result["idle_cpu_s"] = s.cpu_seconds() - c0
        result["peak_rss_mib"] = s.peak_rss_kib() / 1024
        return result
    finally:
        s.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program-dir", default=os.path.join(HERE, "..", "build", "zemadm"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()
    zemadm = [os.path.join(os.path.abspath(args.program_dir), "zemadm")]
    scenarios = {
        "zemadm start": dict(argv=zemadm, cwd=args.program_dir),
        "zemadm menu Down": dict(argv=zemadm, cwd=args.program_dir, setup_keys=["enter", "alt-c"],
                                 keys=["down"] * 10),
        "zemadm idle 5 s": dict(argv=zemadm, cwd=args.program_dir, idle_s=5.0),
        "zemadm resize": dict(argv=zemadm, cwd=args.program_dir, resizes=10),
    }
    results = {name: [] for name in scenarios}
    for _ in range(args.runs):
        for name, sc in scenarios.items():
            results[name].append(measure(**sc))
    summary = {}
    for name, runs in results.items():
        keys = sorted({k for r in runs for k in r})
        summary[name] = {k: statistics.median([r[k] for r in runs if r.get(k) is not None])
                         for k in keys if any(r.get(k) is not None for r in runs)}
    if args.json:
        print(json.dumps(summary, indent=2))
    else:
        for name, m in summary.items():
            print("%-22s %s" % (name, ", ".join("%s=%.2f" % kv for kv in m.items())))


if __name__ == "__main__":
    main()
