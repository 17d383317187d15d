"""Signals, stalls and job control: whatever ends or stops the console, the terminal is given
back as it was found, and the shell sees the usual status."""
import fcntl
import os
import platform
import resource
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

from harness import BINARY, HELP_FILE, main, tmux, wait_until
from shell_console import RESTORED_FLAGS, ShellConsoleTest

WRITE_SYSCALL = {"x86_64": 1, "aarch64": 64, "riscv64": 64, "i686": 4}.get(platform.machine())


class EndingSignals(ShellConsoleTest):
    def test_each_signal_that_ends_the_program_restores_and_reports_itself(self):
        for name in ("SIGQUIT", "SIGPIPE", "SIGALRM", "SIGUSR1", "SIGUSR2", "SIGINT"):
            number = getattr(signal, name)
            with self.subTest(signal=name):
                # No core file from SIGQUIT in the program directory.
                c = self.start(before="ulimit -c 0;")
                c.keys("M-c").wait_for("Create DLOAD")
                c.signal(number)
                self.assertRestored(c, 128 + number)
                self.assertEqual(c.stderr(), "")


class BrokenWait(ShellConsoleTest):
    def test_a_wait_for_input_that_fails_for_good_ends_with_status_1(self):
        c = self.start()
        # poll() on two descriptors fails with EINVAL once only one may be open.
        resource.prlimit(c.program_pid(), resource.RLIMIT_NOFILE, (1, 1))
        c.keys("M-c")  # wakes the wait; the next one fails
        self.assertRestored(c, 1)
        self.assertEqual(c.stderr(), "zemadm: cannot wait for input: Invalid argument\n")


class StalledTerminal(unittest.TestCase):
    """The console on a pseudo-terminal that stops reading: a redraw blocks in write()."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zemadm-stall-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        shutil.copy(BINARY, os.path.join(self.dir, "zemadm"))
        for sub in ("USERIDS", "DLOADS"):
            os.mkdir(os.path.join(self.dir, sub))
        if HELP_FILE and os.path.exists(HELP_FILE):
            shutil.copy(HELP_FILE, os.path.join(self.dir, "zemadm.hlp"))

    def start(self):
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        self.set_size(master, 80, 25)
        self.start_modes = termios.tcgetattr(slave)
        env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        proc = subprocess.Popen(["./zemadm"], cwd=self.dir, env=env, stdin=slave, stdout=slave,
                                stderr=subprocess.PIPE, preexec_fn=own_terminal)
        self.addCleanup(proc.stderr.close)
        self.addCleanup(lambda: proc.poll() is None and proc.kill())
        self.addCleanup(proc.wait)
        self.read_until(master, b"Start Message")
        return proc, master, slave

    @staticmethod
    def set_size(fd, cols, rows):
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    @staticmethod
    def read_until(fd, marker, timeout=5.0):
        seen = b""
        end = time.time() + timeout
        while marker not in seen and time.time() < end:
            if select.select([fd], [], [], 0.1)[0]:
                seen += os.read(fd, 65536)
        if marker not in seen:
            raise AssertionError("%r never came" % marker)
        return seen

    @staticmethod
    def drain(fd, proc, timeout):
        """Everything the terminal gets until the program has ended and sent its last bytes."""
        got = b""
        end = time.time() + timeout
        while time.time() < end:
            if select.select([fd], [], [], 0.1)[0]:
                got += os.read(fd, 65536)
            elif proc.poll() is not None:
                break
        return got

    def block_in_write(self, proc, master):
        """Resizes until a redraw no longer fits in what the terminal buffers."""
        end = time.time() + 10
        size = 0
        while time.time() < end:
            size += 1
            self.set_size(master, 200 + size % 2 * 50, 60 + size % 2 * 10)
            os.kill(proc.pid, signal.SIGWINCH)
            time.sleep(0.05)
            with open("/proc/%d/syscall" % proc.pid) as f:
                if f.read().split()[0] == str(WRITE_SYSCALL):
                    time.sleep(0.2)  # still there: blocked, not passing through
                    with open("/proc/%d/syscall" % proc.pid) as g:
                        if g.read().split()[0] == str(WRITE_SYSCALL):
                            return
        self.fail("the program never blocked writing to the terminal")

    @unittest.skipIf(WRITE_SYSCALL is None, "write's system call number is not known here")
    def test_quit_signal_ends_a_program_blocked_writing_to_the_terminal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                proc, master, slave = self.start()
                self.block_in_write(proc, master)
                os.kill(proc.pid, sig)
                # The terminal reads again after a while: what it gets ends with the way back.
                time.sleep(0.3)
                out = self.drain(master, proc, 10)
                proc.wait(timeout=10)
                self.assertEqual(proc.returncode, -sig)
                tail = out[-200:]
                self.assertIn(b"\x1b[?1000l", tail, "mouse off")
                self.assertIn(b"\x1b[?1049l", tail, "normal screen back")
                self.assertEqual(termios.tcgetattr(slave), self.start_modes)
                self.assertEqual(proc.stderr.read(), b"")


class JobControl(ShellConsoleTest):
    """Ctrl-Z in an interactive shell, then fg."""

    def start_in_shell(self):
        c = self.start(ready="", dismiss_start=False, before="exec env -i HOME=/tmp "
                       "TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i;")
        c.wait_for("$")
        # One job: the console and what follows it stop and go on together.
        c.type("stty -a > .stty0; (./zemadm 2>.stderr; echo exit=$?; stty -a > .stty1)")
        c.keys("Enter")
        c.wait_for("Start Message").keys("Enter").wait_gone("Start Message")
        return c

    @staticmethod
    def console_pid(c):
        for pid in os.listdir("/proc"):
            try:
                with open("/proc/%s/comm" % pid) as f:
                    if f.read().strip() == "zemadm" and \
                            os.readlink("/proc/%s/cwd" % pid) == c.dir:
                        return int(pid)
            except (OSError, ValueError):
                continue
        raise AssertionError("the console's process was not found")

    def assertShellHasTerminal(self, c):
        c.wait_for("Stopped")
        self.assertEqual(c.flags(), RESTORED_FLAGS)
        c.type("stty -a > .sttyz").keys("Enter")
        c.wait_for_bytes(".sttyz")
        with open(os.path.join(c.dir, ".stty0")) as a, open(os.path.join(c.dir, ".sttyz")) as b:
            self.assertEqual(a.read(), b.read(), "the shell got the terminal's modes back")

    def assertConsoleBack(self, c):
        c.type("fg").keys("Enter")
        c.wait_for("Quit")
        self.assertEqual(c.flags()["alternate_on"], "1")
        self.assertEqual(c.flags()["mouse_any_flag"], "1")
        self.assertNotIn("Stopped", c.screen(), "the whole screen drawn again")
        self.assertEqual(c.rows()[24].split()[:2], ["Alt-X", "Exit"])
        # Raw again: letters do not echo, Alt+letter opens a menu.
        c.type("xyz")
        self.assertNotIn("xyz", c.screen())
        c.keys("M-c").wait_for("Create DLOAD").keys("Escape").wait_gone("Create DLOAD")

    def test_ctrl_z_and_sigtstp_give_the_terminal_to_the_shell_until_fg(self):
        c = self.start_in_shell()
        c.keys("C-z")
        self.assertShellHasTerminal(c)
        self.assertConsoleBack(c)
        os.kill(self.console_pid(c), signal.SIGTSTP)
        self.assertShellHasTerminal(c)
        self.assertConsoleBack(c)
        c.keys("M-x").wait_for("exit=0")
        with open(os.path.join(c.dir, ".stty0")) as a, open(os.path.join(c.dir, ".stty1")) as b:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(c.flags(), RESTORED_FLAGS)

    def test_kill_of_the_stopped_job_ends_it_without_taking_the_terminal(self):
        c = self.start_in_shell()
        c.keys("C-z").wait_for("Stopped")
        pid = self.console_pid(c)
        c.type("kill %1").keys("Enter")
        wait_until(lambda: not self.running(pid), what="the console's end")
        self.assertEqual(c.flags(), RESTORED_FLAGS)
        self.assertNotIn("Quit", c.screen(), "the console's screen did not come back")

    @staticmethod
    def running(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False


if __name__ == "__main__":
    main()
