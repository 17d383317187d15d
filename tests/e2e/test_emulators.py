"""The console behind an emulator that lacks what TERM=xterm-256color promises (pyte: no
repeat of characters, no secondary device attributes), in UTF-8 and under LANG=C: for the same
keys its screens are those tmux shows."""
import os
import pty
import select
import shutil
import signal
import struct
import sys
import termios
import time
import fcntl
import unittest

try:
    import pyte
except ImportError:  # Debian's python3-pyte, where another Python runs the tests
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyte

from harness import Console, main
from shell_console import ShellConsoleTest

QUIET_S = 0.15


class AnsweringScreen(pyte.Screen):
    """pyte's screen, answering the cursor position report to the program as a terminal does."""

    def __init__(self, columns, lines, fd):
        super().__init__(columns, lines)
        self.fd = fd

    def write_process_input(self, data):
        os.write(self.fd, data.encode())

    def set_margins(self, *params, private=False):
        if not private:  # CSI ? ... r restores private modes; pyte takes it for DECSTBM
            super().set_margins(*params)


class PyteConsole(Console):
    """The console in a program directory of its own, on a pseudo-terminal read by pyte."""

    def __init__(self, env, setup=None):
        self.lay_out("p", True, setup)
        environment = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        for name in ("NO_COLOR", "LC_ALL", "LC_CTYPE", "STY", "TMUX"):
            environment.pop(name, None)
        environment.update(env)
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.chdir(self.dir)
                os.execve("./zemadm", ["./zemadm"], environment)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.pyte = AnsweringScreen(80, 25, fd)
        self.stream = pyte.ByteStream(self.pyte)

    def pump(self, until=None, gone=None, timeout=5.0):
        """Reads what the program sends until it is quiet (and shows `until`, not `gone`)."""
        end = time.time() + timeout
        last = time.time()
        while time.time() < end:
            r, _, _ = select.select([self.fd], [], [], QUIET_S)
            if r:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return self
                if not data:
                    return self
                self.stream.feed(data)
                last = time.time()
            elif time.time() - last >= QUIET_S and (until is None or until in self.text()) \
                    and (gone is None or gone not in self.text()):
                return self
        raise AssertionError("%r did not appear behind pyte:\n%s" % (until, self.text()))

    def send(self, data):
        os.write(self.fd, data)
        return self

    def rows(self):
        return [line.rstrip() for line in self.pyte.display]

    def text(self):
        return "\n".join(self.rows())

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass
        os.close(self.fd)
        shutil.rmtree(self.dir, ignore_errors=True)


def with_ids(directory):
    # More IDs than the file-open dialog's list shows: its scroll bar has a thumb.
    for i in range(40):
        with open(os.path.join(directory, "USERIDS", "C%03d.ID" % i), "wb") as f:
            f.write(b"log=c.log\r\npw=alpha\r\n")


# tmux key, the bytes a terminal sends for it, what shows once it is done, what is gone then.
STEPS = [
    ("Enter", b"\r", "Quit", "Start Message"),
    ("M-c", b"\x1bc", "Create DLOAD", None),
    ("Enter", b"\r", "User ID ?", "Create DLOAD"),
    ("Escape", b"\x1b", "ID creation canceled", "User ID ?"),
    ("Enter", b"\r", "Quit", "ID creation canceled"),
    ("M-e", b"\x1be", "Edit existing ID", None),
    ("Enter", b"\r", "C006.ID", "Edit existing ID"),
    ("Down", b"\x1bOB", "C006.ID", None),
    ("F1", b"\x1bOP", "Edit existing ID: the file", None),
    ("Escape", b"\x1b", "C006.ID", "Edit existing ID: the file"),
    ("Escape", b"\x1b", "ID edit canceled", "C006.ID"),
    ("Enter", b"\r", "Quit", "ID edit canceled"),
]


class WithoutRepeat(ShellConsoleTest):
    def same_screens(self, env):
        emulator = PyteConsole(env, setup=with_ids)
        self.addCleanup(emulator.close)
        reference = self.start(env=env, setup=with_ids, dismiss_start=False)
        emulator.pump("Start Message")
        reference.wait_for("Start Message")
        self.assertSame(emulator, reference, "start")
        for key, data, shows, gone in STEPS:
            emulator.send(data).pump(shows, gone)
            reference.keys(key).wait_for(shows)
            if gone:
                reference.wait_gone(gone)
            self.assertSame(emulator, reference, key)
        emulator.send(b"\x1bx").pump()
        reference.keys("M-x")
        self.assertRestored(reference, 0)
        _, status = os.waitpid(emulator.pid, 0)
        self.assertEqual(os.WEXITSTATUS(status), 0)

    def assertSame(self, emulator, reference, step, timeout=3.0):
        end = time.time() + timeout
        while True:
            want = [r.rstrip() for r in reference.rows()[:25]]
            got = emulator.rows()
            if got == want:
                return
            if time.time() > end:
                diff = [i for i in range(25) if got[i] != want[i]]
                self.fail("after %s, rows %s differ\npyte:\n%s\ntmux:\n%s"
                          % (step, diff, "\n".join(got), "\n".join(want)))
            time.sleep(0.1)

    def test_utf8(self):
        self.same_screens({"TERM": "xterm-256color", "LANG": "C.UTF-8"})

    def test_lang_c(self):
        self.same_screens({"TERM": "xterm-256color", "LANG": "C"})


if __name__ == "__main__":
    main()
