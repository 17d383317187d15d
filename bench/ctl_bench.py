#!/usr/bin/env python3
"""zemctl on a large installation: `id list`, `id list --long` and `check` over 100,000 ID
files, `id export` of them all, and `id import` of 10,000 records into an empty USERIDS.

    bench/ctl_bench.py [--zemctl build/zemadm/zemctl] [--ids 100000] [--records 10000]
                       [--runs 5] [--dir /var/tmp]

Each figure is the median of the runs: wall-clock time, CPU (user + system, from the kernel's
account of the finished child) and peak resident memory. The files lie on the file system of
--dir (a disk by default, where every import save is synced as the save rules say)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def id_file(i):
    id_ = "C%07d" % i
    lines = ["******* ZEMPRAL IDentification file for %s ******" % id_, "*** log file name ***",
             "LOG=ZEMPRAL.LOG", "*** PassWords for this ID ***", "PW=PW%d" % i,
             "*** Commands executed before any file movement ***",
             "*******  Dummy CMD entry to be edited  *******", "CMD=TALLYD  " + id_, "CMD=NULL",
             "CMD=NET USE F: /HOME", "******* NULL DLOAD entry to be edited *******",
             "DLOAD=NULL", "DLOAD=TOOLS", "*** Commands executed after any file movement ***",
             "*******  Dummy CMD entry to be edited  *******", "CMD=NULL"]
    return id_, "".join(l + "\r\n" for l in lines).encode("ascii")


def measure(argv, stdin=None, runs=5, before=None):
    """Median wall-clock and CPU time (ms), from the kernel's account of that one child."""
    walls, cpus = [], []
    for _ in range(runs):
        if before:
            before()
        with open(stdin, "rb") if stdin else open(os.devnull, "rb") as f:
            t0 = time.perf_counter()
            p = subprocess.Popen(argv, stdin=f, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(p.pid, 0)
            wall = time.perf_counter() - t0
        p.returncode = os.waitstatus_to_exitcode(status)
        if p.returncode not in (0, 1):
            raise SystemExit("%s: exit %d" % (" ".join(argv), p.returncode))
        walls.append(wall * 1000)
        cpus.append((usage.ru_utime + usage.ru_stime) * 1000)
    return statistics.median(walls), statistics.median(cpus)


def peak_rss(argv, stdin=None):
    """Peak resident memory of one run, in MiB, by GNU time's account: a child forked from this
    script would count the script's own memory from before its exec."""
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as f:
        p = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdin=f,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(p.stderr.strip().splitlines()[-1]) / 1024


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zemctl", default=os.path.join(here, "..", "build", "zemadm", "zemctl"))
    ap.add_argument("--ids", type=int, default=100000)
    ap.add_argument("--records", type=int, default=10000)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--dir", default="/var/tmp")
    ap.add_argument("--json", help="write the figures to this file too")
    a = ap.parse_args()

    work = tempfile.mkdtemp(prefix="zemctl-bench-", dir=a.dir)
    try:
        big = os.path.join(work, "big")
        os.makedirs(os.path.join(big, "USERIDS"))
        os.makedirs(os.path.join(big, "DLOADS"))
        with open(os.path.join(big, "DLOADS", "TOOLS.DLD"), "wb") as f:
            f.write(b"*******  ZEMPRAL Down LOAD file for TOOLS *******\r\n"
                    b"original selected directory = C:\\\\NOWHERE\\\\*.*\r\n"
                    b"source directory to distribute = c:\\\\tools\r\ncreate directory\r\n"
                    b"destination of distribution = c:\\\\apps\r\nrequired space=0 of 0 files\r\n"
                    b"\r\n")
        for i in range(a.ids):
            id_, data = id_file(i)
            with open(os.path.join(big, "USERIDS", id_ + ".ID"), "wb") as f:
                f.write(data)
        records = os.path.join(work, "records.jsonl")
        with open(records, "w") as f:
            for i in range(a.records):
                f.write(json.dumps({"id": "N%07d" % i, "log": "ZEMPRAL.LOG",
                                    "passwords": ["PW%d" % i], "inventory": "dos",
                                    "before": ["NET USE F: /HOME"], "dloads": ["TOOLS"],
                                    "after": []}) + "\n")
        empty = os.path.join(work, "empty")

        def fresh():
            shutil.rmtree(empty, ignore_errors=True)
            os.makedirs(os.path.join(empty, "USERIDS"))
            os.makedirs(os.path.join(empty, "DLOADS"))

        ctl = [os.path.abspath(a.zemctl), "--home"]
        cases = [
            ("id list, %d IDs" % a.ids, ctl + [big, "id", "list"], None, None),
            ("id list --long, %d IDs" % a.ids, ctl + [big, "id", "list", "--long"], None, None),
            ("check, %d IDs" % a.ids, ctl + [big, "check"], None, None),
            ("id export, %d IDs" % a.ids, ctl + [big, "id", "export"], None, None),
            ("id import, %d records" % a.records, ctl + [empty, "id", "import", "-"], records,
             fresh),
        ]
        figures = []
        print("| measure | wall (ms) | CPU (ms) | peak memory (MiB) |")
        print("|---|---|---|---|")
        for name, argv, stdin, before in cases:
            wall, cpu = measure(argv, stdin, a.runs, before)
            if before:
                before()
            rss = peak_rss(argv, stdin)
            figures.append({"measure": name, "wall_ms": wall, "cpu_ms": cpu, "peak_mib": rss})
            print("| %s | %.0f | %.0f | %.1f |" % (name, wall, cpu, rss), flush=True)
        if a.json:
            with open(a.json, "w") as f:
                json.dump(figures, f, indent=2)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
