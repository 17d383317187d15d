#!/usr/bin/env python3
"""Measures zemadm beside Debian's dialog and whiptail in a pseudo-terminal (80x25,
TERM=xterm-256color, C.UTF-8), in one interleaved run, and prints medians and ratios:

  first full screen after start          zemadm start screen   vs  --msgbox
  its bytes, and those of its redraw after a resize
  bytes per Down in a 500-entry list     Create DLOAD toggle    vs  --checklist, 500 items
  bytes per typed character              directory prompt       vs  --inputbox
  redraw after a resize                  top level              vs  --yesno
  Esc answered                           open menu, Esc         vs  --yesno, Esc
  file-open dialog on 2,000 / 16,380     Edit existing ID       vs  --fselect
    / 100,000 files: the whole process's CPU (wait4) to start, open it and quit, less the
    harness's own floor (/bin/true in the same run); End shows the last name
  Create DLOAD on 100,000 files          the toggle list after the directory prompt
  CPU while waiting 5 s for a key        top level              vs  --yesno
  peak resident memory (VmHWM)           start; toggle list     vs  --msgbox; --checklist

  term_bench.py [--program-dir DIR] [--runs N] [--only zemadm,dialog] [--json FILE]

A frame is complete when the program has sent nothing for QUIET_MS (150 ms). Times run from the moment
the key (or the resize) is sent to the first and to the last byte of the answer."""
import argparse
import fcntl
import json
import os
import pty
import random
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time
import unicodedata

# Quiet time that ends a frame: long enough that a program descheduled on a busy machine is
# not cut in the middle of a frame. It only decides when to stop reading; the times measured
# end at the last byte.
QUIET_MS = 150
HERE = os.path.dirname(os.path.abspath(__file__))
KEYS = {
    "up": b"\x1b[A", "down": b"\x1b[B", "right": b"\x1b[C", "left": b"\x1b[D",
    "enter": b"\r", "tab": b"\t", "esc": b"\x1b", "f1": b"\x1bOP", "space": b" ",
}
LIST_ITEMS = 500      # dialog and whiptail checklist entries
CATALOGUE_FILES = 600  # files in the directory zemadm's toggle list is built from (512 shown)
TYPED = "abcdefghijklmnopqrst"
IDLE_S = 5.0
FILE_OPEN_COUNTS = (2000, 16380, 100000)
BIG_CATALOGUE_FILES = 100000


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class CursorTracker:
    """Follows where the cursor of a current xterm would be, to answer a cursor position
    report (ESC [ 6 n) truthfully: characters (two columns for wide ones), CR, LF, BS, the
    cursor moves and REP, which repeats any character. Everything else leaves the cursor."""

    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        self.x = self.y = 0
        self.last = None
        self.rest = b""

    def feed(self, data):
        """Returns the answers to the reports asked for in data."""
        answers, data, self.rest = [], self.rest + data, b""
        i = 0
        while i < len(data):
            c = data[i]
            if c == 0x1B:
                end = self.sequence_end(data, i)
                if end is None:
                    self.rest = data[i:]
                    break
                last, self.last = self.last, None
                if data[i + 1:i + 2] == b"[":
                    self.csi(data[i + 2:end - 1], data[end - 1:end], last, answers)
                i = end
                continue
            n = 1 if c < 0xC0 else 2 if c < 0xE0 else 3 if c < 0xF0 else 4
            if i + n > len(data):
                self.rest = data[i:]
                break
            ch = data[i:i + n].decode("utf-8", "replace")
            i += n
            self.last = None
            if ch == "\r":
                self.x = 0
            elif ch == "\n":
                self.y = min(self.y + 1, self.rows - 1)
            elif ch == "\b":
                self.x = max(min(self.x, self.cols - 1) - 1, 0)
            elif ch >= " ":
                self.put(ch)
                self.last = ch
        return answers

    @staticmethod
    def sequence_end(data, i):
        """Where the escape sequence at i ends; None when it has not all come yet."""
        end = i + 1
        if data[end:end + 1] == b"[":
            end += 1
            while end < len(data) and not 0x40 <= data[end] <= 0x7E:
                end += 1
        elif data[end:end + 1] == b"]":  # OSC, up to BEL or ST
            bel, st = data.find(b"\x07", end), data.find(b"\x1b\\", end)
            ends = [e + 1 for e in (bel,) if e >= 0] + [e + 2 for e in (st,) if e >= 0]
            return min(ends) if ends else None
        else:
            while end < len(data) and 0x20 <= data[end] <= 0x2F:  # ESC ( B and the like
                end += 1
        return end + 1 if end < len(data) else None

    def put(self, ch):
        if self.x >= self.cols:  # the wrap that was pending
            self.x, self.y = 0, min(self.y + 1, self.rows - 1)
        w = 2 if unicodedata.east_asian_width(ch) in "WF" else 1
        self.x = min(self.x + w, self.cols)  # cols: a wrap is pending

    def csi(self, params, final, last, answers):
        if params.startswith(b"?") or params.startswith(b">"):
            return
        n = [int(p) if p.isdigit() else 0 for p in params.split(b";")]
        arg = max(n[0], 1)
        if final == b"n" and n[0] == 6:
            answers.append(b"\x1b[%d;%dR" % (self.y + 1, min(self.x, self.cols - 1) + 1))
        elif final in (b"H", b"f"):
            self.y = min(arg, self.rows) - 1
            self.x = min(max(n[1], 1) if len(n) > 1 else 1, self.cols) - 1
        elif final in (b"A", b"B", b"C", b"D"):
            dy = {b"A": -arg, b"B": arg}.get(final, 0)
            dx = {b"C": arg, b"D": -arg}.get(final, 0)
            self.y = min(max(self.y + dy, 0), self.rows - 1)
            self.x = min(max(min(self.x, self.cols - 1) + dx, 0), self.cols - 1)
        elif final == b"b" and last is not None:
            for _ in range(arg):
                self.put(last)
            self.last = last


class Session:
    """One program in a pseudo-terminal."""

    def __init__(self, argv, cwd=None, env=None, cols=80, rows=25):
        pid, fd = pty.fork()
        if pid == 0:
            try:
                set_size(0, cols, rows)  # before the program starts, so it never sees 0x0
                if cwd:
                    os.chdir(cwd)
                e = dict(os.environ)
                e.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
                e.pop("NO_COLOR", None)
                e.update(env or {})
                os.execvpe(argv[0], argv, e)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.cursor_keys_application = False
        self.cols, self.rows = cols, rows
        self.tracker = CursorTracker(cols, rows)

    def read_frame(self, first_timeout=5.0):
        """Reads until the output has been quiet for QUIET_MS. Returns (bytes, seconds to the
        first byte, seconds to the last byte); the times are None when nothing came."""
        t0 = time.perf_counter()
        got, first, last = 0, None, None
        deadline = t0 + first_timeout
        while True:
            if last is None:
                timeout = max(0.0, deadline - time.perf_counter())
            else:
                timeout = max(0.0, t0 + last + QUIET_MS / 1000 - time.perf_counter())
            r, _, _ = select.select([self.fd], [], [], timeout)
            if not r:
                break
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            now = time.perf_counter()
            # Queries a real terminal answers.
            for answer in self.tracker.feed(data):
                os.write(self.fd, answer)
            if b"\x1b[c" in data or b"\x1b[0c" in data:
                os.write(self.fd, b"\x1b[?1;2c")
            # Arrow keys follow the cursor-key mode the program set, as in a real terminal.
            on, off = data.rfind(b"\x1b[?1h"), data.rfind(b"\x1b[?1l")
            if on != off:
                self.cursor_keys_application = on > off
            got += len(data)
            if first is None:
                first = now - t0
            last = now - t0
        return got, first, last

    def send(self, token):
        data = key_bytes(token)
        if self.cursor_keys_application and data[:2] == b"\x1b[" and data[2:3] in b"ABCD":
            data = b"\x1bO" + data[2:]
        os.write(self.fd, data)

    def cpu_seconds(self):
        """CPU time used so far, to the nanosecond (the scheduler's own account)."""
        try:
            with open("/proc/%d/schedstat" % self.pid) as f:
                return int(f.read().split()[0]) / 1e9
        except OSError:
            return None

    def peak_rss_kib(self):
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def resize(self, cols, rows):
        self.cols, self.rows = cols, rows
        self.tracker.cols, self.tracker.rows = cols, rows
        set_size(self.fd, cols, rows)  # the kernel sends SIGWINCH to the foreground group

    def wait_exit(self, timeout=5.0):
        """CPU of the whole process (user + sys, from wait4) once it has ended by itself;
        None when it did not end in time (then it is ended as any other)."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            # Drain what it still writes, so that it never blocks on a full terminal.
            r, _, _ = select.select([self.fd], [], [], 0.01)
            if r:
                try:
                    os.read(self.fd, 65536)
                except OSError:
                    pass
            pid, _, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.pid = None
                return usage.ru_utime + usage.ru_stime
        return None

    def close(self):
        if self.pid is None:
            os.close(self.fd)
            return
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        deadline = time.time() + 2
        while time.time() < deadline:
            if os.waitpid(self.pid, os.WNOHANG)[0]:
                break
            time.sleep(0.01)
        else:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.fd)


def key_bytes(token):
    if token in KEYS:
        return KEYS[token]
    if token.startswith("t:"):
        return token[2:].encode()
    if token.startswith("alt-") and len(token) == 5:
        return b"\x1b" + token[4:].encode()
    return token.encode()


def run_scenario(sc):
    """Runs one scenario once; returns its figures."""
    s = Session(sc["argv"], sc.get("cwd"))
    try:
        frame_bytes, _, first_last = s.read_frame()
        result = {"first_frame_ms": ms(first_last), "frame_bytes": frame_bytes,
                  "first_frame_cpu_ms": ms(s.cpu_seconds())}
        for token in sc.get("setup", ()):
            s.send(token)
            s.read_frame()
        answers, work = [], []
        for token in sc.get("keys", ()):
            c0 = s.cpu_seconds()
            s.send(token)
            answers.append(s.read_frame())
            work.append(cpu_delta(c0, s.cpu_seconds()))
        if answers:
            result["bytes_per_key"] = statistics.median(n for n, _, _ in answers)
            result["key_first_ms"] = median_ms(f for _, f, _ in answers)
            result["key_last_ms"] = median_ms(l for _, _, l in answers)
            result["key_cpu_ms"] = median_ms(work)
        if sc.get("resizes"):
            answers, work = [], []
            for i in range(sc["resizes"]):
                c0 = s.cpu_seconds()
                s.resize(80 + (i + 1) % 2, 25)
                answers.append(s.read_frame())
                work.append(cpu_delta(c0, s.cpu_seconds()))
            result["resize_bytes"] = statistics.median(n for n, _, _ in answers)
            result["resize_first_ms"] = median_ms(f for _, f, _ in answers)
            result["resize_last_ms"] = median_ms(l for _, _, l in answers)
            result["resize_cpu_ms"] = median_ms(work)
        if sc.get("idle_s"):
            c0 = s.cpu_seconds()
            time.sleep(sc["idle_s"])
            result["idle_cpu_ms"] = ms(cpu_delta(c0, s.cpu_seconds()))
        rss = s.peak_rss_kib()
        if rss is not None:
            result["peak_rss_mib"] = rss / 1024
        if "quit" in sc:
            for token in sc["quit"]:
                s.send(token)
                time.sleep(0.02)
            result["total_cpu_ms"] = ms(s.wait_exit())
        return result
    finally:
        s.close()


def cpu_delta(before, after):
    return None if before is None or after is None else after - before


def ms(seconds):
    return None if seconds is None else seconds * 1000


def median_ms(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) * 1000 if values else None


def scenarios(zemadm_dir, catalogue_spec, id_dirs, big_spec=None):
    zemadm = {"argv": [os.path.join(zemadm_dir, "zemadm")], "cwd": zemadm_dir}
    # zemadm: dismiss the start message, open Create, choose Create DLOAD, name it.
    to_name = ["enter", "alt-c", "down", "enter"]
    to_directory = to_name + ["t:bench", "enter"]
    to_toggle = to_directory + ["t:" + catalogue_spec, "enter"]
    checklist = []
    for i in range(LIST_ITEMS):
        checklist += ["%d" % (i + 1), "file %04d.dat" % i, "off"]
    text = "Hello from the benchmark."
    return {
        "start": {
            "zemadm": dict(zemadm, resizes=10),
            "dialog": {"argv": ["dialog", "--msgbox", text, "8", "50"], "resizes": 10},
            "whiptail": {"argv": ["whiptail", "--msgbox", text, "8", "50"], "resizes": 10},
        },
        "list": {
            "zemadm": dict(zemadm, setup=to_toggle, keys=["down"] * 20),
            "dialog": {"argv": ["dialog", "--checklist", text, "22", "70", "15"] + checklist,
                       "keys": ["down"] * 20},
            "whiptail": {"argv": ["whiptail", "--checklist", text, "22", "70", "15"] + checklist,
                         "keys": ["down"] * 20},
        },
        "typing": {
            "zemadm": dict(zemadm, setup=to_directory, keys=["t:" + ch for ch in TYPED]),
            "dialog": {"argv": ["dialog", "--inputbox", text, "8", "50"],
                       "keys": ["t:" + ch for ch in TYPED]},
            "whiptail": {"argv": ["whiptail", "--inputbox", text, "8", "50"],
                         "keys": ["t:" + ch for ch in TYPED]},
        },
        "resize": {
            "zemadm": dict(zemadm, setup=["enter"], resizes=10),
            "dialog": {"argv": ["dialog", "--yesno", text, "8", "50"], "resizes": 10},
            "whiptail": {"argv": ["whiptail", "--yesno", text, "8", "50"], "resizes": 10},
        },
        "esc": {
            "zemadm": dict(zemadm, setup=["enter", "alt-c"], keys=["esc"]),
            "dialog": {"argv": ["dialog", "--yesno", text, "8", "50"], "keys": ["esc"]},
            "whiptail": {"argv": ["whiptail", "--yesno", text, "8", "50"], "keys": ["esc"]},
        },
        # The file-open dialog of Edit existing ID on a USERIDS directory of n files, from
        # Enter to its last byte, beside dialog --fselect's first screen (its start included);
        # then both quit, for the whole process's CPU. /bin/true started the same way is the
        # harness's own floor, taken off both.
        **{"files%d" % n: {
            "zemadm": {"argv": [os.path.join(d, "zemadm")], "cwd": d,
                       "setup": ["enter", "alt-e"], "keys": ["enter"],
                       "quit": ["esc", "esc", "alt-x"]},
            "dialog": {"argv": ["dialog", "--fselect", os.path.join(d, "USERIDS") + "/",
                                "20", "70"], "quit": ["esc"]},
            "floor": {"argv": ["/bin/true"], "quit": []},
        } for n, d in id_dirs.items()},
        # Create DLOAD on a directory of 100,000 files: the toggle list after the directory
        # prompt (only the 512 files it offers are looked at closely).
        **({"catalogue100000": {
            "zemadm": dict(zemadm, setup=to_directory + ["t:" + big_spec], keys=["enter"]),
        }} if big_spec else {}),
        "idle": {
            "zemadm": dict(zemadm, setup=["enter"], idle_s=IDLE_S),
            "dialog": {"argv": ["dialog", "--yesno", text, "8", "50"], "idle_s": IDLE_S},
            "whiptail": {"argv": ["whiptail", "--yesno", text, "8", "50"], "idle_s": IDLE_S},
        },
    }


# measure, scenario, figure, unit, goal of design.md
MEASURES = [
    ("first full screen after start", "start", "first_frame_ms", "ms",
     "no slower than dialog --msgbox"),
    ("CPU to the first full screen", "start", "first_frame_cpu_ms", "ms", ""),
    ("bytes of the first screen", "start", "frame_bytes", "B", "at most 2,000"),
    ("bytes of its redraw after a resize", "start", "resize_bytes", "B", "at most 2,000"),
    ("bytes per Down, 500-entry list", "list", "bytes_per_key", "B", "about 2 rows"),
    ("time per Down (last byte)", "list", "key_last_ms", "ms", ""),
    ("CPU per Down", "list", "key_cpu_ms", "ms", ""),
    ("bytes per typed character", "typing", "bytes_per_key", "B", "1-2 B"),
    ("redraw after a resize (last byte)", "resize", "resize_last_ms", "ms", "no waiting"),
    ("CPU per resize redraw", "resize", "resize_cpu_ms", "ms", "under 1 ms"),
    ("bytes of that redraw", "resize", "resize_bytes", "B", ""),
    ("Esc answered (first byte)", "esc", "key_first_ms", "ms", "within 20 ms"),
    ("file-open dialog, 2,000 files", "files2000",
     {"zemadm": "key_last_ms", "dialog": "first_frame_ms"}, "ms", "under 10 ms"),
    ("CPU for it", "files2000",
     {"zemadm": "key_cpu_ms", "dialog": "first_frame_cpu_ms"}, "ms", "under 10 ms"),
    ("file-open dialog, 16,380 files", "files16380",
     {"zemadm": "key_last_ms", "dialog": "first_frame_ms"}, "ms", "under 50 ms"),
    ("CPU for it", "files16380",
     {"zemadm": "key_cpu_ms", "dialog": "first_frame_cpu_ms"}, "ms", "under 50 ms"),
    ("file-open dialog, 100,000 files", "files100000",
     {"zemadm": "key_last_ms", "dialog": "first_frame_ms"}, "ms", "every name listed"),
    ("start, open, quit: CPU less the floor, 2,000 files", "files2000", "net_cpu_ms", "ms",
     "at most 0.3x dialog"),
    ("start, open, quit: CPU less the floor, 16,380 files", "files16380", "net_cpu_ms", "ms",
     "at most 0.3x dialog"),
    ("start, open, quit: CPU less the floor, 100,000 files", "files100000", "net_cpu_ms", "ms",
     "at most 150 ms"),
    ("peak memory, 100,000 files", "files100000", "peak_rss_mib", "MiB", "at most 16 MiB"),
    ("Create DLOAD, 100,000 files: CPU to the toggle list", "catalogue100000", "key_cpu_ms",
     "ms", "at most 50 ms"),
    ("CPU while waiting 5 s for a key", "idle", "idle_cpu_ms", "ms", "0"),
    ("peak memory, start", "start", "peak_rss_mib", "MiB", "no more than dialog"),
    ("peak memory, 500-entry list", "list", "peak_rss_mib", "MiB", "no more than dialog"),
]
PROGRAMS = ["zemadm", "dialog", "whiptail"]


def make_catalogue_directory(top, name="cat", count=CATALOGUE_FILES):
    d = os.path.join(top, name)
    os.mkdir(d)
    for i in range(count):
        with open(os.path.join(d, "F%06d.DAT" % i if count > 9999 else "F%04d.DAT" % i),
                  "wb") as f:
            f.write(b"x" * (i % 97))
    return d


def make_id_directory(top, zemadm_dir, count):
    """A copy of the program directory whose USERIDS holds count ID files."""
    d = os.path.join(top, "ids%d" % count)
    os.mkdir(d)
    for name in os.listdir(zemadm_dir):
        if os.path.isfile(os.path.join(zemadm_dir, name)):
            shutil.copy(os.path.join(zemadm_dir, name), d)
    os.mkdir(os.path.join(d, "DLOADS"))
    ids = os.path.join(d, "USERIDS")
    os.mkdir(ids)
    for i in range(count):
        with open(os.path.join(ids, "C%06d.ID" % i), "wb") as f:
            f.write(b"LOG=ZEMPRAL.LOG\r\n")
    return d


def fmt(value, unit):
    if value is None:
        return "-"
    if unit == "MiB":
        return "%.2f" % value
    if unit == "B":
        return "{:,.0f}".format(value)
    if value >= 10 or value == 0:
        return "%.1f" % value
    return "%.2f" % value if value >= 0.1 else "%.3f" % value


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    r = a / b
    return "<0.01x" if r < 0.01 else "%.2fx" % r


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program-dir", default=os.path.join(HERE, "..", "build", "zemadm"))
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--only", default=",".join(PROGRAMS), help="programs, comma-separated")
    ap.add_argument("--scenarios", default="", help="scenarios, comma-separated (default all)")
    ap.add_argument("--json", help="write every run and the medians to this file")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    zemadm_dir = os.path.abspath(args.program_dir)
    programs = [p for p in args.only.split(",") if p]
    for p in programs:
        if p != "zemadm" and shutil.which(p) is None:
            sys.exit("%s is not installed (bench/peers.sh installs it)" % p)
    if "zemadm" in programs and not os.access(os.path.join(zemadm_dir, "zemadm"), os.X_OK):
        sys.exit("no zemadm in %s" % zemadm_dir)
    top = tempfile.mkdtemp(prefix="zb")
    try:
        wanted = [s for s in args.scenarios.split(",") if s]
        catalogue = make_catalogue_directory(top)
        id_dirs = {n: make_id_directory(top, zemadm_dir, n) for n in FILE_OPEN_COUNTS
                   if not wanted or "files%d" % n in wanted}
        big = None
        if "zemadm" in programs and (not wanted or "catalogue100000" in wanted):
            big = make_catalogue_directory(top, "big", BIG_CATALOGUE_FILES)
        table = scenarios(zemadm_dir, os.path.join(catalogue, "*.*"), id_dirs,
                          big and os.path.join(big, "*.*"))
        wanted = wanted or list(table)
        # The floor runs beside every program it is taken off.
        jobs = [(name, p) for name in wanted for p in programs + ["floor"] if p in table[name]]
        runs = {job: [] for job in jobs}
        rng = random.Random(args.seed)
        for r in range(args.runs):
            order = jobs[:]
            rng.shuffle(order)
            for name, p in order:
                runs[(name, p)].append(run_scenario(table[name][p]))
            print("run %d of %d done" % (r + 1, args.runs), file=sys.stderr)
    finally:
        shutil.rmtree(top, ignore_errors=True)

    medians = {}
    for (name, p), results in runs.items():
        keys = {k for res in results for k in res}
        medians[(name, p)] = {k: statistics.median([res[k] for res in results
                                                    if res.get(k) is not None])
                              for k in keys if any(res.get(k) is not None for res in results)}

    # The whole process's CPU, less the floor of the same scenario.
    for (name, p), m in medians.items():
        floor = medians.get((name, "floor"), {}).get("total_cpu_ms")
        if p != "floor" and floor is not None and m.get("total_cpu_ms") is not None:
            m["net_cpu_ms"] = max(0.0, m["total_cpu_ms"] - floor)

    peers = [p for p in programs if p != "zemadm"]
    header = ["measure"] + programs + ["zemadm / %s" % p for p in peers
                                       if "zemadm" in programs] + ["goal"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for label, name, figure, unit, goal in MEASURES:
        if name not in wanted:
            continue
        figures = figure if isinstance(figure, dict) else {p: figure for p in programs}
        values = {p: medians.get((name, p), {}).get(figures.get(p)) for p in programs}
        row = ["%s (%s)" % (label, unit)] + [fmt(values[p], unit) for p in programs]
        if "zemadm" in programs:
            row += [ratio(values["zemadm"], values[p]) for p in peers]
        row.append(goal)
        print("| " + " | ".join(row) + " |")
    floors = [m["total_cpu_ms"] for (n, p), m in medians.items()
              if p == "floor" and "total_cpu_ms" in m]
    print("\n%d interleaved runs, medians; 80x25, TERM=xterm-256color, C.UTF-8; %d-item "
          "checklists, zemadm's toggle list on %d files (512 shown)%s."
          % (args.runs, LIST_ITEMS, CATALOGUE_FILES,
             "; the floor (/bin/true started the same way) %.1f ms CPU" % statistics.median(floors)
             if floors else ""))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"runs": {"%s/%s" % k: v for k, v in runs.items()},
                       "medians": {"%s/%s" % k: v for k, v in medians.items()}}, f, indent=2)


if __name__ == "__main__":
    main()
