#!/usr/bin/env python3
"""zemctl on a large installation, beside floors measured in the same run: `id list`,
`id list --long`, `check` and `id export` over 100,000 ID files beside the CPU of
`grep -rc '^PW=' USERIDS` on the same files, and `id import` of 10,000 records into an empty
USERIDS beside a plain program that writes the same files as temporary files, syncs once and
renames them (bench/import_floor.cpp, built here with c++).

    bench/ctl_bench.py [--zemctl build/zemadm/zemctl] [--ids 100000] [--records 10000]
                       [--runs 5] [--dir /var/tmp] [--json FILE]

Every case runs once a round, the rounds interleaved, so that a change in the machine's load
falls on all of them alike; each figure is the median of the rounds: wall-clock time, CPU
(user + system, from the kernel's account of the finished child) and peak resident memory
(GNU time). The files lie on the file system of --dir (a disk by default, where the import
syncs as the save rules say)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def id_file_bytes(id_, i):
    """The ID file zemctl writes for the benchmark's record number `i` of ID `id_` (as
    import_floor.cpp writes it)."""
    lines = ["******* ZEMPRAL IDentification file for %s ******" % id_, "*** log file name ***",
             "LOG=ZEMPRAL.LOG", "*** PassWords for this ID ***", "PW=PW%d" % i,
             "*** Commands executed before any file movement ***",
             "*******  Dummy CMD entry to be edited  *******", "CMD=TALLYD  " + id_, "CMD=NULL",
             "CMD=NET USE F: /HOME", "******* NULL DLOAD entry to be edited *******",
             "DLOAD=NULL", "DLOAD=TOOLS", "*** Commands executed after any file movement ***",
             "*******  Dummy CMD entry to be edited  *******", "CMD=NULL"]
    return "".join(l + "\r\n" for l in lines).encode("ascii")


def record(i):
    return {"id": "N%07d" % i, "log": "ZEMPRAL.LOG", "passwords": ["PW%d" % i],
            "inventory": "dos", "before": ["NET USE F: /HOME"], "dloads": ["TOOLS"], "after": []}


def run_once(argv, stdin=None, cwd=None):
    """Wall-clock and CPU time (ms) of one run, from the kernel's account of that one child."""
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as f:
        t0 = time.perf_counter()
        p = subprocess.Popen(argv, stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             cwd=cwd)
        err = p.stderr.read()
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - t0
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        raise SystemExit("%s: exit %d: %s" % (" ".join(argv), code, err.decode(errors="replace")))
    return wall * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def peak_rss(argv, stdin=None, cwd=None):
    """Peak resident memory of one run, in MiB, by GNU time's account: a child forked from this
    script would count the script's own memory from before its exec."""
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as f:
        p = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdin=f, cwd=cwd,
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
                    b"original selected directory = C:\\NOWHERE\\*.*\r\n"
                    b"source directory to distribute = c:\\tools\r\ncreate directory\r\n"
                    b"destination of distribution = c:\\apps\r\nrequired space=0 of 0 files\r\n"
                    b"\r\n")
        for i in range(a.ids):
            id_ = "C%07d" % i
            # As both programs make ID files: for no other user.
            fd = os.open(os.path.join(big, "USERIDS", id_ + ".ID"),
                         os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o660)
            os.write(fd, id_file_bytes(id_, i))
            os.close(fd)
        records = os.path.join(work, "records.jsonl")
        with open(records, "w") as f:
            for i in range(a.records):
                f.write(json.dumps(record(i)) + "\n")
        empty = os.path.join(work, "empty")

        def fresh():
            shutil.rmtree(empty, ignore_errors=True)
            os.makedirs(os.path.join(empty, "USERIDS"))
            os.makedirs(os.path.join(empty, "DLOADS"))

        ctl = [os.path.abspath(a.zemctl), "--home"]
        floor_bin = os.path.join(work, "import_floor")
        subprocess.run(["c++", "-O2", "-std=c++17", "-o", floor_bin,
                        os.path.join(here, "import_floor.cpp")], check=True)
        floor = [floor_bin, os.path.join(empty, "USERIDS"), str(a.records)]
        grep = ["grep", "-rc", "^PW=", "USERIDS"]
        # name, argv, standard input, working directory, what to do before each run
        cases = [
            ("grep -rc '^PW=' USERIDS, %d IDs" % a.ids, grep, None, big, None),
            ("id list, %d IDs" % a.ids, ctl + [big, "id", "list"], None, None, None),
            ("id list --long, %d IDs" % a.ids, ctl + [big, "id", "list", "--long"], None, None,
             None),
            ("check, %d IDs" % a.ids, ctl + [big, "check"], None, None, None),
            ("id export, %d IDs" % a.ids, ctl + [big, "id", "export"], None, None, None),
            ("floor: temporary files, one syncfs, renames, %d files" % a.records, floor, None,
             None, fresh),
            ("id import, %d records" % a.records, ctl + [empty, "id", "import", "-"], records,
             None, fresh),
        ]
        walls = {c[0]: [] for c in cases}
        cpus = {c[0]: [] for c in cases}
        for _ in range(a.runs):
            for name, argv, stdin, cwd, before in cases:
                if before:
                    before()
                wall, cpu = run_once(argv, stdin, cwd)
                walls[name].append(wall)
                cpus[name].append(cpu)
        # The import writes what the floor writes.
        fresh()
        run_once(ctl + [empty, "id", "import", "-"], records)
        with open(os.path.join(empty, "USERIDS", "N%07d.ID" % (a.records - 1)), "rb") as f:
            if f.read() != id_file_bytes("N%07d" % (a.records - 1), a.records - 1):
                raise SystemExit("the import wrote other bytes than the floor")
        figures = []
        print("| measure | wall (ms) | CPU (ms) | peak memory (MiB) |")
        print("|---|---|---|---|")
        for name, argv, stdin, cwd, before in cases:
            if before:
                before()
            rss = peak_rss(argv, stdin, cwd)
            wall, cpu = statistics.median(walls[name]), statistics.median(cpus[name])
            figures.append({"measure": name, "wall_ms": wall, "cpu_ms": cpu, "peak_mib": rss})
            print("| %s | %.0f | %.0f | %.1f |" % (name, wall, cpu, rss), flush=True)
        by = {f["measure"]: f for f in figures}
        grep_cpu = by[cases[0][0]]["cpu_ms"]
        print()
        print("| ratio | measured | goal |")
        print("|---|---|---|")
        for name in (cases[2][0], cases[3][0], cases[4][0]):
            print("| %s: CPU / grep's CPU | %.2fx | at most 1.3x |"
                  % (name, by[name]["cpu_ms"] / grep_cpu))
        imp, flo = by[cases[6][0]], by[cases[5][0]]
        print("| id import: wall / the floor's wall | %.2fx | at most 1.5x |"
              % (imp["wall_ms"] / flo["wall_ms"]))
        print("| id import: CPU / the floor's CPU | %.2fx | |" % (imp["cpu_ms"] / flo["cpu_ms"]))
        peak = max(by[c[0]]["peak_mib"] for c in cases[1:5])
        print("| peak memory of zemctl on %d IDs | %.1f MiB | under 32 MiB |" % (a.ids, peak))
        if a.json:
            with open(a.json, "w") as f:
                json.dump(figures, f, indent=2)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
