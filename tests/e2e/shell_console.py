"""A console started the way the terminal and fault tests need it: behind shell statements or a
command prefix (ulimit, another user, another mount namespace), at any size, with the terminal's
modes recorded before and after the program, and with the colours of the screen readable."""
import os
import re
import shlex
import signal
import time

from harness import TIMEOUT, Console, ConsoleTest, tmux, wait_until

# tmux format flags of a terminal that a full-screen program has given back.
RESTORED_FLAGS = {"alternate_on": "0", "cursor_flag": "1", "keypad_cursor_flag": "0",
                  "keypad_flag": "0", "mouse_any_flag": "0", "mouse_button_flag": "0",
                  "mouse_standard_flag": "0", "mouse_sgr_flag": "0", "insert_flag": "0"}


class ShellConsole(Console):
    # program: the binary to run from the fresh directory; another one than the copy made there
    # runs the console of another program directory.
    def __init__(self, width=80, height=25, env=None, with_help=True, setup=None,
                 dismiss_start=True, before="", runner="", ready="Quit", program="./zemadm"):
        self.lay_out("s", with_help, setup)
        os.chmod(self.dir, 0o755)  # another user may have to run the program from here
        environment = {"TERM": "xterm-256color", "LANG": "C.UTF-8"}
        environment.update(env or {})
        exports = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in environment.items())
        # Only what the test gives decides colours and character set.
        unset = "".join("-u %s " % name for name in ("NO_COLOR", "LC_ALL", "LC_CTYPE")
                        if name not in environment)
        q = shlex.quote
        command = ("cd %s && stty -a > .stty0; %s %s env %s%s %s 2>%s; echo $? > %s; "
                   "stty -a > .stty1; sleep 600"
                   % (q(self.dir), before, runner, unset, exports, q(program),
                      q(self.stderr_file), q(self.status_file)))
        tmux("new-session", "-d", "-s", self.session, "-x", str(width), "-y", str(height),
             command)
        if ready:
            self.wait_for(ready)
        if dismiss_start:
            self.wait_for("Start Message").keys("Enter").wait_gone("Start Message")

    def program_pid(self, timeout=TIMEOUT):
        """The console's process: the child of the pane's shell (env has exec'd it)."""
        shell = tmux("display", "-p", "-t", self.session, "#{pane_pid}").stdout.strip()
        end = time.time() + timeout
        while time.time() < end:
            for task in os.listdir("/proc/%s/task" % shell):
                with open("/proc/%s/task/%s/children" % (shell, task)) as f:
                    for pid in f.read().split():
                        with open("/proc/%s/comm" % pid) as c:
                            if c.read().strip() == "zemadm":
                                return int(pid)
            time.sleep(0.05)
        raise AssertionError("the console's process was not found")

    def signal(self, number):
        os.kill(self.program_pid(), number)

    def resize(self, width, height):
        tmux("resize-window", "-t", self.session, "-x", str(width), "-y", str(height))
        # tmux tells the program a moment later than it answers.
        wait_until(lambda: self.size() == (width, height), what="the size %dx%d" % (width, height))
        return self.settle()

    def flags(self):
        names = sorted(RESTORED_FLAGS)
        text = tmux("display", "-p", "-t", self.session,
                    " ".join("#{%s}" % n for n in names)).stdout.split()
        return dict(zip(names, text))

    def modes_before_and_after(self, timeout=TIMEOUT):
        """stty -a before the program and after it ended, less the size line."""
        after = os.path.join(self.dir, ".stty1")
        end = time.time() + timeout
        while time.time() < end and not (os.path.exists(after) and os.path.getsize(after)):
            time.sleep(0.05)

        def modes(name):
            with open(os.path.join(self.dir, name)) as f:
                return [l for l in f.read().splitlines() if not l.startswith("speed")]
        return modes(".stty0"), modes(".stty1")

    def listing(self):
        """Every file below the program directory with its bytes, less the test's own files."""
        found = {}
        for root, dirs, files in os.walk(self.dir):
            for name in dirs:
                found[os.path.relpath(os.path.join(root, name), self.dir) + "/"] = None
            for name in files:
                rel = os.path.relpath(os.path.join(root, name), self.dir)
                if rel.startswith(".exit") or rel.startswith(".stderr") or rel.startswith(".stty"):
                    continue
                if name == ".zemadm.lock":  # a folder's lock: made by the first save, kept
                    continue
                with open(os.path.join(root, name), "rb") as f:
                    found[rel] = f.read()
        return found

    def styled_rows(self, dim=False):
        """The screen as rows of (character, style); style is (fg, bg, bold, underline, reverse)
        with colours as the terminal was told them ('5;19' for 256 colours, '4' for blue), and
        dim last when asked for."""
        text = tmux("capture-pane", "-e", "-p", "-t", self.session).stdout
        return parse_sgr(text, dim)


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def parse_sgr(text, with_dim=False):
    fg = bg = None
    bold = underline = reverse = faint = False
    rows = []
    for line in text.split("\n"):
        row = []
        pos = 0
        for m in list(SGR.finditer(line)) + [None]:
            chunk = line[pos:m.start() if m else len(line)]
            style = (fg, bg, bold, underline, reverse) + ((faint,) if with_dim else ())
            row.extend((ch, style) for ch in chunk)
            if m is None:
                break
            pos = m.end()
            params = m.group(1).split(";") if m.group(1) else ["0"]
            i = 0
            while i < len(params):
                p = int(params[i] or 0)
                if p == 0:
                    fg = bg = None
                    bold = underline = reverse = faint = False
                elif p == 1:
                    bold = True
                elif p == 2:
                    faint = True
                elif p == 4:
                    underline = True
                elif p == 7:
                    reverse = True
                elif p == 22:
                    bold = faint = False
                elif p == 24:
                    underline = False
                elif p == 27:
                    reverse = False
                elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == "5":
                    value = "5;" + params[i + 2]
                    if p == 38:
                        fg = value
                    else:
                        bg = value
                    i += 2
                elif 30 <= p <= 37 or 90 <= p <= 97:
                    fg = str(p - 30 if p < 90 else p - 90 + 8)
                elif 40 <= p <= 47 or 100 <= p <= 107:
                    bg = str(p - 40 if p < 100 else p - 100 + 8)
                elif p == 39:
                    fg = None
                elif p == 49:
                    bg = None
                i += 1
        rows.append(row)
    return rows


class ShellConsoleTest(ConsoleTest):
    def start(self, **kwargs):
        c = ShellConsole(**kwargs)
        self.addCleanup(c.close)
        return c

    def assertRestored(self, c, status):
        """The program ended with status and gave the terminal back as it found it."""
        self.assertEqual(c.exit_status(), status, c.stderr())
        before, after = c.modes_before_and_after()
        self.assertEqual(before, after, "terminal modes differ after the program")
        self.assertEqual(c.flags(), RESTORED_FLAGS)


SIGNALS = {"SIGTERM": signal.SIGTERM, "SIGHUP": signal.SIGHUP}
