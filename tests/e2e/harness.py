"""Runs the real zemadm binary in tmux: keys in, screen, files and exit status out."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

BINARY = os.environ.get("ZEMADM_BINARY", "")
HELP_FILE = os.environ.get("ZEMADM_HELP", "")
VERSION = os.environ.get("ZEM_VERSION", "")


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

    def wait_for_file(self, relative, timeout=5.0):
        path = os.path.join(self.dir, relative)
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(path):
                return
            time.sleep(0.05)
        raise AssertionError("%s was not written" % path)

    def keys(self, *keys, delay=0.08):
        for k in keys:
            tmux("send-keys", "-t", self.session, k)
            time.sleep(delay)
        return self

    def type(self, text):
        tmux("send-keys", "-t", self.session, "-l", text)
        time.sleep(0.1)
        return self

    def screen(self):
        return tmux("capture-pane", "-p", "-t", self.session).stdout

    def rows(self):
        return self.screen().split("\n")

    def wait_for(self, text, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if text in self.screen():
                return self
            time.sleep(0.05)
        raise AssertionError("%r did not appear on screen:\n%s" % (text, self.screen()))

    def wait_gone(self, text, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if text not in self.screen():
                return self
            time.sleep(0.05)
        raise AssertionError("%r stayed on screen:\n%s" % (text, self.screen()))

    def exit_status(self, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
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
        if same_next:
            time.sleep(0.3)
        else:
            c.wait_gone(shown)


def main():
    unittest.main(verbosity=2)
