"""Runs the real zemadm binary in tmux: keys in, screen, files and exit status out."""
import fcntl
import os
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

BINARY = os.environ.get("ZEMADM_BINARY", "")
HELP_FILE = os.environ.get("ZEMADM_HELP", "")
VERSION = os.environ.get("ZEM_VERSION", "")

# How long a wait may last before the test fails: long, since a loaded machine (two cores,
# sanitizer builds beside) may take seconds for what usually takes milliseconds.
TIMEOUT = 15.0
# How long the screen must stay the same, with the program asleep and its input read, before
# a key counts as answered: longer than the 20 ms in which a lone Esc is decided.
QUIET = 0.05
POLL = 0.02


def wait_until(condition, timeout=TIMEOUT, what="the condition"):
    """Polls `condition` until it gives a true value, which it returns."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            raise AssertionError("%s did not come within %g s" % (what, timeout))
        time.sleep(POLL)


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", "zemadm-e2e", *args], check=check,
                          capture_output=True, text=True)


class Console:
    """One console in a fresh program directory (binary, USERIDS/, DLOADS/, zemadm.hlp)."""

    counter = 0

    def __init__(self, width=80, height=25, env=None, with_help=True, setup=None,
                 dismiss_start=True):
        self.lay_out("z", with_help, setup)
        environment = {"TERM": "xterm-256color", "LANG": "C.UTF-8"}
        environment.update(env or {})
        exports = " ".join("%s=%s" % (k, v) for k, v in environment.items())
        unset = "unset NO_COLOR;" if "NO_COLOR" not in environment else ""
        command = ("cd %s && %s env %s ./zemadm 2>%s; echo $? > %s; sleep 600"
                   % (self.dir, unset, exports, self.stderr_file, self.status_file))
        tmux("new-session", "-d", "-s", self.session, "-x", str(width), "-y", str(height),
             command)
        self.wait_for("Quit")
        if dismiss_start:
            self.wait_for("Start Message").keys("Enter").wait_gone("Start Message")

    def lay_out(self, prefix, with_help, setup):
        """A fresh program directory: the binary, USERIDS/, DLOADS/ and the help file."""
        Console.counter += 1
        self.session = "%s%d_%d" % (prefix, os.getpid(), Console.counter)
        self.dir = tempfile.mkdtemp(prefix="zemadm-e2e-")
        shutil.copy(BINARY, os.path.join(self.dir, "zemadm"))
        os.mkdir(os.path.join(self.dir, "USERIDS"))
        os.mkdir(os.path.join(self.dir, "DLOADS"))
        if with_help and HELP_FILE and os.path.exists(HELP_FILE):
            shutil.copy(HELP_FILE, os.path.join(self.dir, "zemadm.hlp"))
        if setup:
            setup(self.dir)
        self.status_file = os.path.join(self.dir, ".exit")
        self.stderr_file = os.path.join(self.dir, ".stderr")

    def wait_for_file(self, relative, timeout=TIMEOUT):
        path = os.path.join(self.dir, relative)
        wait_until(lambda: os.path.exists(path), timeout, "%s written" % path)
        return self

    def wait_for_bytes(self, relative, changed_from=None, timeout=TIMEOUT):
        """The bytes of a file once it holds something other than `changed_from`."""
        path = os.path.join(self.dir, relative)

        def written():
            try:
                data = self.file(relative)
            except OSError:
                return None
            return data if data and data != changed_from else None
        return wait_until(written, timeout, "%s written" % path)

    def keys(self, *keys, delay=None):
        """Sends each key once the console has answered the one before (see settle); `delay`,
        when given, is a least wait after each."""
        for k in keys:
            tmux("send-keys", "-t", self.session, k)
            self.settle()
            if delay:
                time.sleep(delay)
        return self

    def type(self, text):
        tmux("send-keys", "-t", self.session, "-l", text)
        return self.settle()

    def settle(self, timeout=TIMEOUT):
        """Waits until the terminal's foreground programs have read their input and sleep, and
        the screen (characters, colours, cursor) has stayed the same for QUIET seconds. Gives
        up quietly after `timeout`: a screen that keeps changing is the caller's to judge."""
        end = time.monotonic() + timeout
        last, since = None, 0.0
        while time.monotonic() < end:
            if self.busy():
                last = None
                time.sleep(POLL)
                continue
            now = self.state()
            if now == last and time.monotonic() - since >= QUIET:
                return self
            if now != last:
                last, since = now, time.monotonic()
            time.sleep(max(0.0, since + QUIET - time.monotonic()))
        return self

    def state(self):
        """What the screen shows, colours and cursor included."""
        return tmux("capture-pane", "-e", "-p", "-t", self.session, ";",
                    "display", "-p", "-t", self.session,
                    "#{cursor_x},#{cursor_y},#{cursor_flag}").stdout

    def terminal(self, request, answer):
        """Asks the pane's terminal an ioctl; (answer, device) or None when the pane is gone."""
        if not getattr(self, "tty", None):
            self.tty = tmux("display", "-p", "-t", self.session, "#{pane_tty}").stdout.strip()
        try:
            fd = os.open(self.tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        except OSError:
            return None
        try:
            return fcntl.ioctl(fd, request, answer), os.fstat(fd).st_rdev
        finally:
            os.close(fd)

    def size(self):
        """The terminal's size as its programs are told it: (columns, rows)."""
        asked = self.terminal(termios.TIOCGWINSZ, bytes(8))
        if not asked:
            return None
        rows, columns = struct.unpack("HHHH", asked[0])[:2]
        return columns, rows

    def busy(self):
        """True while input waits unread on the terminal or a program in its foreground group
        is running or in a disk wait."""
        asked = self.terminal(termios.FIONREAD, bytes(4))
        if not asked:
            return False
        unread, rdev = asked
        if int.from_bytes(unread, "little"):
            return True
        major, minor = os.major(rdev), os.minor(rdev)
        tty_nr = (minor & 0xFF) | (major << 8) | ((minor & ~0xFF) << 12)
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            # state, ppid, pgrp, session, tty_nr, tpgid
            if int(fields[4]) == tty_nr and fields[2] == fields[5] and fields[0] in ("R", "D"):
                return True
        return False

    def screen(self):
        return tmux("capture-pane", "-p", "-t", self.session).stdout

    def rows(self):
        return self.screen().split("\n")

    def wait_for(self, text, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.screen():
                return self
            time.sleep(POLL)
        raise AssertionError("%r did not appear on screen:\n%s" % (text, self.screen()))

    def wait_gone(self, text, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text not in self.screen():
                return self
            time.sleep(POLL)
        raise AssertionError("%r stayed on screen:\n%s" % (text, self.screen()))

    def exit_status(self, timeout=TIMEOUT):
        """The program's exit status, or None when it has not ended within `timeout`."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(POLL)
        return None

    def stderr(self):
        with open(self.stderr_file, encoding="utf-8", errors="replace") as f:
            return f.read()

    def file(self, relative):
        with open(os.path.join(self.dir, relative), "rb") as f:
            return f.read()

    def close(self):
        tmux("kill-session", "-t", self.session, check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


class ConsoleTest(unittest.TestCase):
    def start(self, **kwargs):
        c = Console(**kwargs)
        self.addCleanup(c.close)
        return c

    def create_id(self, c, id_, password):
        """Create ID with one password, the rest left empty, up to "SAVE ?" answered Yes."""
        c.keys("M-c").wait_for("Create DLOAD").keys("Enter")
        self.answer(c, "User ID ?", id_)
        self.answer(c, "LOG name ?")
        self.answer(c, "User Password(s) ?", password, same_next=True)
        self.answer(c, "User Password(s) ?")
        self.answer(c, "Inventory data ?", key="Escape")
        self.answer(c, "execute before")
        self.answer(c, "DLOAD name(s) ?")
        self.answer(c, "execute after")
        c.wait_for("Do you want to save").keys("Enter")

    def answer(self, c, shown, typed=None, key="Enter", same_next=False):
        """Answers the dialog showing `shown`; the next one may show the same text."""
        c.wait_for(shown)
        if typed:
            c.type(typed)
        c.keys(key)
        if not same_next:
            c.wait_gone(shown)


def main():
    unittest.main(verbosity=2)
