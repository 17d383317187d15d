"""zemctl, the real binary, one table of cases per command family: every command's main path,
its refusals (exit status, nothing written), dry runs with their diffs, JSON reports, and the
files it writes beside what the console writes for the same answers. Expected files are
literal bytes."""
import json
import os
import pty
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import unittest

from harness import BINARY, VERSION, ConsoleTest, main

CTL = os.environ.get("ZEMCTL_BINARY") or os.path.join(os.path.dirname(BINARY), "zemctl")


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def swap(data, changes):
    """`data` with whole lines replaced: {old line: [new lines]} (an empty list drops it)."""
    out = []
    for line in data.decode("cp437").split("\r\n")[:-1]:
        out += changes.get(line, [line])
    return crlf(*out)


# The console's own files, as Create ID writes them.
CLIENT7 = crlf("******* ZEMPRAL IDentification file for CLIENT7 ******", "*** log file name ***",
               "LOG=NET.LOG", "*** PassWords for this ID ***", "PW=PW1", "PW=PW2",
               "*** Commands executed before any file movement ***",
               "*******  Dummy CMD entry to be edited  *******", "CMD=TALLYO  CLIENT7",
               "CMD=NULL", "CMD=NET USE X: /D", "CMD=ECHO é",
               "******* NULL DLOAD entry to be edited *******", "DLOAD=NULL", "DLOAD=TOOLS",
               "DLOAD=DOCS", "*** Commands executed after any file movement ***",
               "*******  Dummy CMD entry to be edited  *******", "CMD=NULL", "CMD=DEL *.TMP")
A_ONLY = crlf("******* ZEMPRAL IDentification file for A ******", "*** log file name ***",
              "LOG=ZEMPRAL.LOG", "*** PassWords for this ID ***", "PW=ONLY",
              "*** Commands executed before any file movement ***",
              "*******  Dummy CMD entry to be edited  *******", "CMD=NULL",
              "******* NULL DLOAD entry to be edited *******", "DLOAD=NULL",
              "*** Commands executed after any file movement ***",
              "*******  Dummy CMD entry to be edited  *******", "CMD=NULL")
S = crlf("******* ZEMPRAL IDentification file for S ******", "*** log file name ***",
         "LOG=S.LOG", "*** PassWords for this ID ***", "PW=P1",
         "*** Commands executed before any file movement ***",
         "*******  Dummy CMD entry to be edited  *******", "CMD=TALLYD  S", "CMD=NULL", "CMD=B1",
         "******* NULL DLOAD entry to be edited *******", "DLOAD=NULL", "DLOAD=T1", "DLOAD=T2",
         "*** Commands executed after any file movement ***",
         "*******  Dummy CMD entry to be edited  *******", "CMD=NULL", "CMD=A1")


class Home:
    """A program directory with USERIDS/ and DLOADS/, and a backup folder of its own."""

    def __init__(self, test):
        self.dir = tempfile.mkdtemp(prefix="zemctl-e2e-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        os.mkdir(self.path("USERIDS"))
        os.mkdir(self.path("DLOADS"))
        os.mkdir(self.path("state"), 0o700)
        self.env = dict(os.environ, XDG_STATE_HOME=self.path("state"))
        self.passwords = self.write_text("pw.txt", "pw1\nPw2\n")

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write_text(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as f:
            f.write(text)
        return self.path(name)

    def put(self, relative, data):
        with open(self.path(relative), "wb") as f:
            f.write(data)
        if relative.startswith("USERIDS/"):  # as the programs make ID files: for no other user
            os.chmod(self.path(relative), 0o660)

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def ids(self):
        """The files in USERIDS, less the folder's lock (made by the first save, kept)."""
        return sorted(n for n in os.listdir(self.path("USERIDS")) if n != ".zemadm.lock")

    def files(self):
        return {n: self.read("USERIDS/" + n) for n in self.ids()}

    def backups(self):
        folder = self.path("state", "zemadm", "backup")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def run(self, *args, stdin=None, home=True):
        argv = [CTL] + (["--home", self.dir] if home else []) + list(args)
        return subprocess.run(argv, input=stdin, capture_output=True, timeout=60,
                              encoding="utf-8", env=self.env)


class Create(unittest.TestCase):
    def test_writes_the_console_format_for_every_answer(self):
        h = Home(self)
        h.put("DLOADS/TOOLS.DLD", TOOLS_DLD)
        r = h.run("id", "create", "client7", "--log", "net.log", "--passwords-from", h.passwords,
                  "--inventory", "os2", "--before", "net use x: /d", "--before", "echo é",
                  "--dload", "tools", "--dload", "DOCS", "--after", "del *.tmp")
        self.assertEqual((r.returncode, r.stdout), (0, "created CLIENT7\n"))
        # The file is written all the same; DOCS has no DLOAD file yet.
        self.assertEqual(r.stderr, "zemctl: warning: DLOAD DOCS does not exist (no %s); the ID "
                         "file names it all the same\n" % h.path("DLOADS", "DOCS.DLD"))
        self.assertEqual(h.read("USERIDS/CLIENT7.ID"), CLIENT7)
        # The fewest answers: the LOG prompt's default, one password from standard input.
        r = h.run("id", "create", "A", "--passwords-from", "-", "--json", stdin="only\n")
        self.assertEqual(json.loads(r.stdout), [
            {"id": "A", "action": "created", "file": h.path("USERIDS", "A.ID")}])
        self.assertEqual(h.read("USERIDS/A.ID"), A_ONLY)
        self.assertEqual(os.stat(h.path("USERIDS", "A.ID")).st_mode & 0o777, 0o600)

    def test_dry_run_shows_the_file_passwords_masked(self):
        h = Home(self)
        r = h.run("id", "create", "A", "--passwords-from", "-", "--dry-run", stdin="only\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(lines[:4], ["would create A", "--- /dev/null",
                                     "+++ " + h.path("USERIDS", "A.ID"), "@@ -0,0 +1,13 @@"])
        self.assertIn("+PW=********", lines)
        self.assertEqual(h.ids(), [])
        r = h.run("id", "create", "A", "--passwords-from", "-", "--dry-run", "--show-passwords",
                  stdin="only\n")
        self.assertIn("+PW=ONLY\n", r.stdout)

    def test_refusals_write_nothing(self):
        h = Home(self)
        long_pw = h.write_text("long.txt", "ABCDEFGHI\n")
        bad_pw = h.write_text("bad.txt", "ok\npass word\n")
        empty_pw = h.write_text("empty.txt", "\n\n")
        many_pw = h.write_text("many.txt", "".join("P%d\n" % i for i in range(26)))
        pw = h.passwords
        cases = [
            # (arguments, exit status, what stderr says)
            (["AB-1", "--passwords-from", pw], 65, 'ID "AB-1": 1 to 8 characters'),
            (["ABCDEFGHI", "--passwords-from", pw], 65, "1 to 8 characters"),
            (["con", "--passwords-from", pw], 65, 'ID "CON": a DOS device name'),
            (["A", "--passwords-from", long_pw], 65, "--passwords-from: line 1: a password"),
            (["A", "--passwords-from", bad_pw], 65, "--passwords-from: line 2"),
            (["A", "--passwords-from", empty_pw], 65, "--passwords-from: no password"),
            (["A", "--passwords-from", many_pw], 65, "more than 25"),
            (["A", "--passwords-from", h.path("none.txt")], 66, "No such file"),
            (["A", "--passwords-from", pw, "--log", "A.B"], 65, "--log"),
            (["A", "--passwords-from", pw, "--log", "ABCDEFGHI.LOG"], 65, "--log"),
            (["A", "--passwords-from", pw, "--log", "prn"], 65, '--log "PRN": a DOS device name'),
            (["A", "--passwords-from", pw, "--dload", "T-1"], 65, '--dload "T-1"'),
            (["A", "--passwords-from", pw, "--dload", "lpt1"], 65, '--dload "LPT1": a DOS device'),
            (["A", "--passwords-from", pw] + ["--dload=D%d" % i for i in range(26)], 65,
             "--dload: more than 25"),
            (["A", "--passwords-from", pw, "--before", "x" * 41], 65, "longer than 40"),
            (["A", "--passwords-from", pw, "--before", "null"], 65, "NULL"),
            (["A", "--passwords-from", pw, "--after", "tallyd A"], 65, "inventory line"),
            (["A", "--passwords-from", pw, "--before", "///"], 65, "cancels"),
            (["A", "--passwords-from", pw, "--before", ""], 65, "empty"),
            (["A", "--passwords-from", pw, "--before", "cost €"], 65, "code page 437 lacks"),
            (["A", "--passwords-from", pw, "--before", "a\tb"], 65, "control character"),
            (["A", "--passwords-from", pw, "--before", "ring ☺"], 65,
             "stands for a control character"),
            (["A", "--passwords-from", pw, "--inventory", "vms"], 64, "--inventory"),
            (["A"], 64, "--passwords-from"),
            (["A", "--passwords-from", pw, "--before", "one", "two"], 64, "two"),
            (["A", "--passwords-from", pw, "--colour"], 64, "--colour"),
            (["A", "--passwords-from", pw, "--before", "--after", "x"], 64,
             "--before needs a value, not the option --after"),
        ]
        for args, status, text in cases:
            with self.subTest(args=args):
                r = h.run("id", "create", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(text, r.stderr)
                self.assertTrue(r.stderr.startswith("zemctl: "), r.stderr)
                self.assertEqual(len(r.stderr.splitlines()), 1 if status != 64 else 2, r.stderr)
                self.assertEqual(h.ids(), [])
        # A password is never repeated in a message.
        self.assertNotIn("PASS", h.run("id", "create", "A", "--passwords-from", bad_pw).stderr)

    def test_over_an_existing_id(self):
        h = Home(self)
        h.put("USERIDS/client7.id", b"PW=OLD\r\n")
        r = h.run("id", "create", "CLIENT7", "--passwords-from", h.passwords)
        self.assertEqual(r.returncode, 73)
        self.assertEqual(r.stderr, "zemctl: %s exists; --replace replaces it\n"
                         % h.path("USERIDS", "client7.id"))
        self.assertEqual(h.read("USERIDS/client7.id"), b"PW=OLD\r\n")
        r = h.run("id", "create", "CLIENT7", "--passwords-from", h.passwords, "--replace")
        self.assertEqual((r.returncode, r.stdout), (0, "replaced CLIENT7\n"), r.stderr)
        # The very file, never a twin in another case.
        self.assertEqual(h.ids(), ["client7.id"])
        self.assertEqual(h.read("USERIDS/client7.id"),
                         swap(A_ONLY, {"******* ZEMPRAL IDentification file for A ******":
                                       ["******* ZEMPRAL IDentification file for CLIENT7 ******"],
                                       "PW=ONLY": ["PW=PW1", "PW=PW2"]}))
        r = h.run("id", "create", "CLIENT7", "--passwords-from", h.passwords, "--replace")
        self.assertEqual(r.stdout, "unchanged CLIENT7\n")

    def test_folder_faults_name_the_real_path(self):
        h = Home(self)
        os.rmdir(h.path("USERIDS"))
        for args in (["id", "create", "A", "--passwords-from", h.passwords], ["id", "list"],
                     ["check"], ["id", "export"]):
            with self.subTest(args=args):
                r = h.run(*args)
                self.assertEqual((r.returncode, r.stdout), (74, ""))
                self.assertEqual(r.stderr, "zemctl: %s: path not found\n" % h.path("USERIDS"))
        r = h.run("--home", h.path("nowhere"), "id", "list", home=False)
        self.assertEqual(r.returncode, 64)

    def test_passwords_typed_on_a_terminal_are_not_echoed(self):
        h = Home(self)
        master, slave = os.openpty()
        ctl = subprocess.Popen([CTL, "--home", h.dir, "id", "create", "A", "--passwords-from",
                                "-"], stdin=slave, stdout=subprocess.PIPE, stderr=slave,
                               env=h.env)
        os.close(slave)
        seen = b""

        def until(text):
            nonlocal seen
            end = time.time() + 10
            while text not in seen and time.time() < end:
                if select.select([master], [], [], 0.1)[0]:
                    seen += os.read(master, 1024)
            self.assertIn(text, seen)

        until(b"Password 1 for A (an empty line ends): ")
        self.assertFalse(termios.tcgetattr(master)[3] & termios.ECHO)
        os.write(master, b"secret1\n")
        until(b"Password 2 for A")
        os.write(master, b"bad one\n")  # asked again
        until(b"type it again")
        until(b"Password 2 for A (an empty line ends): \r\nzemctl: a password has 1 to 8 "
              b"characters of A-Z and 0-9; type it again\r\nPassword 2")
        os.write(master, b"\n")
        out, _ = ctl.communicate(timeout=10)
        self.assertEqual((ctl.returncode, out), (0, b"created A\n"))
        self.assertNotIn(b"secret1", seen)
        self.assertIn(b"\r\nPW=SECRET1\r\n", h.read("USERIDS/A.ID"))
        self.assertTrue(termios.tcgetattr(master)[3] & termios.ECHO)
        # Interrupted while it asks: the terminal echoes again, nothing is written.
        master2, slave2 = os.openpty()
        ctl = subprocess.Popen([CTL, "--home", h.dir, "id", "create", "B", "--passwords-from",
                                "-"], stdin=slave2, stdout=slave2, stderr=slave2, env=h.env)
        os.close(slave2)
        end = time.time() + 10
        while time.time() < end and termios.tcgetattr(master2)[3] & termios.ECHO:
            time.sleep(0.02)
        ctl.send_signal(signal.SIGINT)
        self.assertEqual(ctl.wait(timeout=10), -signal.SIGINT)
        self.assertTrue(termios.tcgetattr(master2)[3] & termios.ECHO)
        self.assertEqual(h.ids(), ["A.ID"])
        os.close(master)
        os.close(master2)

    @unittest.skipUnless(os.geteuid() == 0, "needs root to become another user")
    def test_access_denied_as_another_user(self):
        h = Home(self)
        os.chmod(h.dir, 0o755)
        os.chmod(h.path("pw.txt"), 0o644)
        h.put("USERIDS/A.ID", A_ONLY)
        os.chmod(h.path("USERIDS"), 0o755)
        os.chmod(h.path("USERIDS/A.ID"), 0o644)
        shutil.copy(CTL, h.path("zemctl"))
        os.chmod(h.path("zemctl"), 0o755)

        def as_nobody(*args):
            return subprocess.run(["runuser", "-u", "nobody", "--", h.path("zemctl")] + list(args),
                                  capture_output=True, text=True, cwd="/")

        r = as_nobody("id", "create", "B", "--passwords-from", h.passwords)
        self.assertEqual(r.returncode, 77, r.stderr)
        self.assertIn("zemctl: %s: file access denied" % h.path("USERIDS"), r.stderr)
        r = as_nobody("id", "set", "A", "--inventory", "dos")
        self.assertEqual(r.returncode, 77, r.stderr)
        self.assertEqual(h.read("USERIDS/A.ID"), A_ONLY)
        self.assertEqual(as_nobody("id", "show", "A").returncode, 0)
        # A folder closed to others (2770): every command says so, and who may enter.
        os.chmod(h.path("USERIDS"), 0o2770)
        for args in (["id", "list"], ["id", "list", "--long"], ["id", "export"], ["check"]):
            with self.subTest(args=args):
                r = as_nobody(*args)
                self.assertEqual((r.returncode, r.stdout), (77, ""))
                self.assertIn("zemctl: %s: file access denied; the folder is open to root and "
                              "the group root only (mode 2770)" % h.path("USERIDS"), r.stderr)


HAND_EDITED = {
    # Lower case, LF line ends, an empty PW= slot, commands after the DLOAD lines.
    "USERIDS/LOWER.ID": b"log=mine.log\npw=one\npw=\npw=two\ncmd=TALLYD  LOWER\ncmd=first\n"
                        b"dload=tools\ncmd=last\n",
    # No LOG line, a command holding "=", a DLOAD name the console's Edit ID keeps, CR LF.
    "USERIDS/ODD.ID": b"PW=A B\r\nCMD=SET X=1\r\nDLOAD=NULL\r\nDLOAD=my-dl\r\n\x1agarbage",
    # The console's own form.
    "USERIDS/SAVED.ID": S.replace(b" S ", b" SAVED ").replace(b"TALLYD  S", b"TALLYD  SAVED"),
}


class ReadIds(unittest.TestCase):
    def fixture(self):
        h = Home(self)
        for name, data in HAND_EDITED.items():
            h.put(name, data)
        return h

    def test_list_show_and_export(self):
        h = self.fixture()
        h.put("USERIDS/NOT-AN.ID", b"PW=X\r\n")
        r = h.run("id", "list")
        self.assertEqual((r.returncode, r.stdout), (0, "LOWER\nODD\nSAVED\n"))
        self.assertIn("1 file in USERIDS left out", r.stderr)
        long = h.run("id", "list", "--long").stdout.splitlines()
        self.assertEqual(long[0].split(), ["ID", "LOG", "PASSWORDS", "INVENTORY", "BEFORE", "AFTER",
                                           "DLOADS"])
        self.assertEqual(long[1].split(), ["LOWER", "MINE.LOG", "2", "dos", "1", "1", "TOOLS"])
        self.assertEqual(long[2].split(), ["ODD", "1", "none", "1", "0", "MY-DL"])
        self.assertEqual(long[1].index("MINE.LOG"), long[0].index("LOG"))  # aligned columns
        text = h.run("id", "show", "ODD").stdout
        self.assertIn("File       %s\n" % h.path("USERIDS", "ODD.ID"), text)
        self.assertIn("Passwords  A B\n", text)
        self.assertIn("After      -\n", text)
        for args, status in ((["show", "NONE"], 66), (["show", "A-B"], 65),
                             (["export", "SAVED", "NONE"], 66)):
            with self.subTest(args=args):
                r = h.run("id", *args)
                self.assertEqual((r.returncode, r.stdout), (status, ""), r.stderr)

    def test_json_of_every_reading_command(self):
        h = self.fixture()
        lower = {"id": "LOWER", "log": "MINE.LOG", "passwords": ["ONE", "TWO"],
                 "inventory": "dos", "before": ["FIRST"], "dloads": ["TOOLS"], "after": ["LAST"]}
        cases = [
            (["id", "list", "--json"], ["LOWER", "ODD", "SAVED"]),
            (["id", "list", "--dload", "tools"], None),
            (["id", "list", "--dload", "TOOLS", "--json"], ["LOWER"]),
            (["id", "list", "--dload", "my-dl", "--long", "--json"],
             [{"id": "ODD", "log": "", "inventory": None, "before": ["SET X=1"],
               "dloads": ["MY-DL"], "after": [], "password_count": 1, "drops": 0}]),
            (["id", "show", "lower", "--json"], lower),
            (["id", "export", "lower", "--json"], [lower]),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                r = h.run(*args)
                self.assertEqual(r.returncode, 0, r.stderr)
                if expected is None:
                    self.assertEqual(r.stdout, "LOWER\n")
                    continue
                # One document, indented as every document of zemctl is.
                self.assertEqual(r.stdout, json.dumps(expected, indent=2, ensure_ascii=False)
                                 + "\n")
        # Export's own form: one object a line, for import.
        lines = h.run("id", "export").stdout.splitlines()
        self.assertEqual(json.loads(lines[0]), lower)
        self.assertEqual([json.loads(l)["id"] for l in lines], ["LOWER", "ODD", "SAVED"])

    def test_code_page_437_travels_both_ways(self):
        h = Home(self)
        raw = bytes(range(0x80, 0x100)).replace(b"\xff", b"") + b"\x01\x07\x1b\x7f"
        h.put("USERIDS/CP.ID", b"PW=P\r\nCMD=" + raw + b"\r\n")
        exported = h.run("id", "export").stdout
        self.assertIn("☺•←⌂", exported)  # control codes as the console shows them
        # The file's own values are kept, control codes too: export then import is the same.
        self.assertEqual(h.run("id", "import", "-", "--replace", stdin=exported).returncode, 0)
        self.assertIn(b"CMD=" + raw.upper() + b"\r\n", h.read("USERIDS/CP.ID"))
        self.assertEqual(h.run("id", "export").stdout, exported)


class Set(unittest.TestCase):
    def test_set(self):
        cases = [
            (["--log", "new"], {"LOG=S.LOG": ["LOG=NEW.LOG"]}),
            (["--passwords-from", "PW"], {"PW=P1": ["PW=PW1", "PW=PW2"]}),
            (["--inventory", "none"], {"CMD=TALLYD  S": []}),
            (["--inventory", "os2"], {"CMD=TALLYD  S": ["CMD=TALLYO  S"]}),
            (["--add-dload", "t3", "--add-dload", "T1", "--remove-dload", "t2"],
             {"DLOAD=T2": ["DLOAD=T3"]}),
            (["--before", "x", "--before", "y"], {"CMD=B1": ["CMD=X", "CMD=Y"]}),
            (["--no-before", "--no-after"], {"CMD=B1": [], "CMD=A1": []}),
            (["--after", "z"], {"CMD=A1": ["CMD=Z"]}),
            (["--before=-x"], {"CMD=B1": ["CMD=-X"]}),
        ]
        for args, change in cases:
            with self.subTest(args=args):
                h = Home(self)
                for name in ("T1", "T2", "T3"):
                    h.put("DLOADS/%s.DLD" % name, TOOLS_DLD)
                h.put("USERIDS/S.ID", S)
                args = [h.passwords if a == "PW" else a for a in args]
                r = h.run("id", "set", "S", *args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "changed S\n", ""))
                self.assertEqual(h.read("USERIDS/S.ID"), swap(S, change))

    def test_dry_run_json_and_the_dload_warning(self):
        h = Home(self)
        h.put("USERIDS/S.ID", S)
        r = h.run("id", "set", "S", "--add-dload", "new", "--dry-run", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("warning: DLOAD NEW does not exist", r.stderr)
        report = json.loads(r.stdout)
        self.assertEqual(report[0]["action"], "would change")
        self.assertEqual(report[0]["diff"].splitlines()[2:], [
            "@@ -12,6 +12,7 @@", " DLOAD=NULL", " DLOAD=T1", " DLOAD=T2", "+DLOAD=NEW",
            " *** Commands executed after any file movement ***",
            " *******  Dummy CMD entry to be edited  *******", " CMD=NULL"])
        self.assertEqual(h.read("USERIDS/S.ID"), S)

    def test_set_refusals(self):
        h = Home(self)
        h.put("USERIDS/S.ID", S)
        h.put("USERIDS/DROPS.ID", b"PW=P\r\n; my note\r\n" + b"PW=X\r\n" * 25)
        h.put("USERIDS/NOPW.ID", b"LOG=X.LOG\r\n")
        cases = [
            (["S"], 64, "nothing to change"),
            (["NONE", "--log", "x"], 66, "no ID NONE: %s does not exist"
             % h.path("USERIDS", "NONE.ID")),
            (["S", "--add-dload", "a.b"], 65, '--add-dload "A.B"'),
            (["S", "--add-dload", "aux"], 65, '--add-dload "AUX": a DOS device name'),
            (["S", "--before", "x", "--no-before"], 64, "excludes"),
            (["S", "--before", "--no-after"], 64, "--before needs a value, not the option"),
            (["S"] + ["--add-dload=D%d" % i for i in range(26)], 65, "more than 25"),
            (["DROPS", "--log", "x"], 65, "%s: a save would drop 1 entry past the 25th and 1 "
             "other line; --force saves all the same" % h.path("USERIDS", "DROPS.ID")),
            (["NOPW", "--log", "y"], 65, "has no password"),
        ]
        before = h.files()
        for args, status, text in cases:
            with self.subTest(args=args):
                r = h.run("id", "set", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual(h.files(), before)
        r = h.run("id", "set", "DROPS", "--log", "x", "--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.read("USERIDS/DROPS.ID"),
                         swap(A_ONLY, {"******* ZEMPRAL IDentification file for A ******":
                                       ["******* ZEMPRAL IDentification file for DROPS ******"],
                                       "LOG=ZEMPRAL.LOG": ["LOG=X.LOG"],
                                       "PW=ONLY": ["PW=P"] + ["PW=X"] * 24}))

    def test_set_builds_on_a_save_made_while_it_read_the_passwords(self):
        h = Home(self)
        h.put("USERIDS/S.ID", S)
        fifo = h.path("pw.fifo")
        os.mkfifo(fifo)
        ctl = subprocess.Popen([CTL, "--home", h.dir, "id", "set", "S", "--passwords-from", fifo],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # zemctl reads the ID file before it opens the passwords: once the FIFO is open, the
        # console saves the file.
        with open(fifo, "w") as f:
            h.put("USERIDS/S.ID", A_ONLY)
            f.write("new\n")
        out, err = ctl.communicate(timeout=30)
        self.assertEqual(ctl.returncode, 0, err)
        # As if set had run on the file the console saved: nothing of that save is lost.
        alone = Home(self)
        alone.put("USERIDS/S.ID", A_ONLY)
        r = subprocess.run([CTL, "--home", alone.dir, "id", "set", "S", "--passwords-from", "-"],
                           input="new\n", capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.read("USERIDS/S.ID"), alone.read("USERIDS/S.ID"))
        self.assertNotEqual(h.read("USERIDS/S.ID"), A_ONLY)


class WholeFiles(unittest.TestCase):
    """delete, rename and copy."""

    def test_main_paths(self):
        h = Home(self)
        h.put("USERIDS/S.ID", S)
        h.put("USERIDS/A.ID", A_ONLY)
        r = h.run("id", "copy", "s", "c", "--passwords-from", "-", stdin="new\n")
        self.assertEqual((r.returncode, r.stdout), (0, "created C\n"), r.stderr)
        # Named for the new ID, its passwords its own, every other value the file's.
        as_c = {"******* ZEMPRAL IDentification file for S ******":
                ["******* ZEMPRAL IDentification file for C ******"],
                "CMD=TALLYD  S": ["CMD=TALLYD  C"]}
        self.assertEqual(h.read("USERIDS/C.ID"), swap(S, dict(as_c, **{"PW=P1": ["PW=NEW"]})))
        r = h.run("id", "rename", "s", "r")
        self.assertEqual(r.returncode, 0, r.stderr)
        backups = h.backups()
        self.assertEqual(len(backups), 1)
        self.assertEqual(r.stdout, "created R\ndeleted S: kept in %s's backup folder, %s\n"
                         % (os_user(), h.path("state", "zemadm", "backup", backups[0])))
        self.assertEqual(h.read("USERIDS/R.ID"),
                         swap(S, {"******* ZEMPRAL IDentification file for S ******":
                                  ["******* ZEMPRAL IDentification file for R ******"],
                                  "CMD=TALLYD  S": ["CMD=TALLYD  R"]}))
        self.assertEqual(h.read("state/zemadm/backup/" + backups[0]), S)
        r = h.run("id", "delete", "a", "c", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        report = json.loads(r.stdout)
        self.assertEqual([(o["id"], o["action"], o["file"]) for o in report],
                         [("A", "deleted", h.path("USERIDS", "A.ID")),
                          ("C", "deleted", h.path("USERIDS", "C.ID"))])
        with open(report[0]["backup"], "rb") as f:
            self.assertEqual(f.read(), A_ONLY)
        self.assertEqual(h.ids(), ["R.ID"])

    def test_dry_runs_write_nothing(self):
        h = Home(self)
        h.put("USERIDS/S.ID", S)
        r = h.run("id", "rename", "S", "R", "--dry-run")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("would create R\n--- /dev/null\n+++ %s\n" % h.path("USERIDS", "R.ID"),
                      r.stdout)
        self.assertIn("would delete S\n--- %s\n+++ /dev/null\n" % h.path("USERIDS", "S.ID"),
                      r.stdout)
        r = h.run("id", "delete", "S", "--dry-run")
        self.assertEqual(r.stdout, "would delete S\n")
        r = h.run("id", "copy", "S", "C", "--passwords-from", h.passwords, "--dry-run")
        self.assertIn("would create C\n", r.stdout)
        self.assertEqual((h.ids(), h.backups()), (["S.ID"], []))

    def test_refusals(self):
        h = Home(self)
        h.put("USERIDS/S.ID", S)
        h.put("USERIDS/T.ID", A_ONLY)
        h.put("USERIDS/DROPS.ID", b"PW=P\r\n; my note\r\n")
        cases = [
            (["rename", "S", "T"], 73, "%s exists; --replace replaces it" % h.path("USERIDS", "T.ID")),
            (["copy", "S", "T", "--passwords-from", "PW"], 73, "exists; --replace"),
            (["rename", "S", "s"], 65, "ID S twice"),
            (["rename", "NONE", "X"], 66, "no ID NONE"),
            (["rename", "DROPS", "X"], 65, "a save would drop 1 other line; --force"),
            (["copy", "DROPS", "X", "--passwords-from", "PW"], 65, "--force"),
            (["copy", "S", "X"], 64, "--passwords-from"),
            (["delete", "S", "NONE"], 66, "no ID NONE"),
            (["delete"], 64, "ID is required"),
        ]
        before = h.files()
        for args, status, text in cases:
            with self.subTest(args=args):
                args = [h.passwords if a == "PW" else a for a in args]
                r = h.run("id", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual((h.files(), h.backups()), (before, []))
        r = h.run("id", "rename", "S", "T", "--replace")
        self.assertEqual((r.returncode, r.stdout.splitlines()[0]), (0, "replaced T"), r.stderr)
        r = h.run("id", "rename", "DROPS", "D", "--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.ids(), ["D.ID", "T.ID"])


def os_user():
    import pwd
    return pwd.getpwuid(os.geteuid()).pw_name


class Import(unittest.TestCase):
    def test_every_record_is_checked_before_any_is_written(self):
        good = '{"id": "A", "passwords": ["p"]}'
        cases = [
            ('{"id": "B", "passwords": ["p"]', "line 2: not JSON"),
            ('{"id": "B"}', "line 2: passwords: an ID needs at least one password"),
            ('{"id": "B", "passwords": []}', "line 2: passwords: an ID needs"),
            ('{"id": "B-1", "passwords": ["p"]}', "line 2: id: 1 to 8 characters"),
            ('{"id": "a", "passwords": ["p"]}', "line 2: ID A is on line 1 already"),
            ('{"id": "B", "passwords": ["p"], "pw": []}', 'line 2: unknown key "pw"'),
            ('{"id": "B", "passwords": ["p"], "id": "C"}', 'line 2: the key "id" is given twice'),
            ('{"id": "B", "passwords": ["p"], "dloads": ["null"]}', "dloads[1]: is NULL"),
            ('{"id": "B", "passwords": ["p"], "before": ["TALLYO  B"]}', "before[1]: is read as"),
            ('{"id": "B", "passwords": ["p"], "after": ["a\\rb"]}', "after[1]: holds a"),
            ('{"id": "B", "passwords": ["p"], "after": ["€"]}', "code page 437 lacks"),
            ('{"id": "B", "passwords": ["p"], "after": [""]}', "after[1]: empty"),
            ('{"id": "B", "passwords": %s}' % json.dumps(["P"] * 26), "more than 25 entries"),
            ('{"id": "B", "passwords": ["p"], "inventory": "yes"}', "inventory:"),
            ('["B"]', "not a JSON object"),
            # A number no type holds is an error of the line, not the end of the program.
            ('{"id": "B", "passwords": ["p"], "inventory": 1e999}', "line 2: not JSON: number"),
            # New values meet Create ID's rules.
            ('{"id": "B", "passwords": ["BAD PW"]}',
             "line 2: passwords[1]: 1 to 8 characters of A-Z and 0-9 (a new value; --force"),
            ('{"id": "B", "passwords": ["%s"]}' % ("P" * 200), "passwords[1]: 1 to 8"),
            ('{"id": "B", "passwords": ["p"], "dloads": ["../../ETC/PASSWD"]}', "dloads[1]: 1 to"),
            ('{"id": "B", "passwords": ["p"], "dloads": ["nul"]}',
             "dloads[1]: NUL is a DOS device name"),
            ('{"id": "B", "passwords": ["p"], "log": "../../X"}', "log: 1 to 8 characters of A-Z "
             "and 0-9, then .LOG"),
            ('{"id": "B", "passwords": ["p"], "log": "CON.LOG"}', "log: CON is a DOS device name"),
            ('{"id": "B", "passwords": ["p"], "after": ["%s"]}' % ("X" * 41),
             "after[1]: longer than 40 characters"),
            ('{"id": "B", "passwords": ["p"], "after": ["\\u0000"]}',
             "after[1]: holds control characters"),
            ('{"id": "B", "passwords": ["p"], "after": ["\\u2190[2J"]}',  # ← is ESC
             "after[1]: holds control characters"),
            ('{"id": "con", "passwords": ["p"]}', "line 2: id: 1 to 8 characters"),
        ]
        for bad, text in cases:
            with self.subTest(bad=bad):
                h = Home(self)
                r = h.run("id", "import", "-", stdin=good + "\n" + bad + "\n")
                self.assertEqual(r.returncode, 65, r.stderr)
                self.assertTrue(r.stderr.startswith("zemctl: standard input: "), r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual(h.ids(), [])

    def test_force_takes_values_as_the_format_holds_them(self):
        h = Home(self)
        stdin = '{"id": "B", "passwords": ["A B"], "dloads": ["MY-DL"], "after": ["\\u263a"]}\n'
        self.assertEqual(h.run("id", "import", "-", stdin=stdin).returncode, 65)
        r = h.run("id", "import", "-", "--force", stdin=stdin)
        self.assertEqual((r.returncode, r.stdout), (0, "created B\n"), r.stderr)
        self.assertIn(b"\r\nPW=A B\r\n", h.read("USERIDS/B.ID"))
        self.assertIn(b"\r\nCMD=\x01\r\n", h.read("USERIDS/B.ID"))
        # Held by the file now: taken without --force, the file left as it is.
        self.assertEqual(h.run("id", "import", "-", "--replace", stdin=stdin).stdout,
                         "unchanged B\n")

    def test_replace_dry_run_and_unchanged(self):
        h = Home(self)
        h.put("USERIDS/A.ID", A_ONLY.replace(b"PW=ONLY", b"PW=P"))
        h.put("USERIDS/b.id", S.replace(b" S ", b" B ").replace(b"TALLYD  S", b"TALLYD  B"))
        h.put("USERIDS/DROPS.ID", b"PW=P\r\n; my note\r\n")
        records = h.write_text("in.jsonl", "\n".join(json.dumps(r) for r in [
            {"id": "A", "log": "ZEMPRAL.LOG", "passwords": ["p"]},
            {"id": "B", "passwords": ["new"], "inventory": "dos", "dloads": ["t"]},
            {"id": "C", "passwords": ["c"], "log": "c.log", "after": ["x"]}]) + "\n\n")
        r = h.run("id", "import", records)
        self.assertEqual(r.returncode, 73)
        self.assertIn("1 ID exists with other contents (--replace replaces them): B", r.stderr)
        before = h.files()
        r = h.run("id", "import", records, "--dry-run", "--replace")
        self.assertEqual(r.stdout, "unchanged A\nwould replace B\nwould create C\n")
        r = h.run("id", "import", records, "--dry-run", "--replace", "--diff")
        self.assertIn("would replace B\n--- %s\n+++ %s\n" % (h.path("USERIDS", "b.id"),
                                                              h.path("USERIDS", "b.id")), r.stdout)
        self.assertIn("-PW=********\n+PW=********\n", r.stdout)
        self.assertEqual(h.files(), before)
        r = h.run("id", "import", records, "--replace", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([(o["id"], o["action"]) for o in json.loads(r.stdout)],
                         [("A", "unchanged"), ("B", "replaced"), ("C", "created")])
        # B's own file, whatever its case: never a twin beside it.
        self.assertEqual(h.ids(), ["A.ID", "C.ID", "DROPS.ID", "b.id"])
        self.assertEqual(h.read("USERIDS/b.id"), swap(A_ONLY, {
            "******* ZEMPRAL IDentification file for A ******":
            ["******* ZEMPRAL IDentification file for B ******"],
            "PW=ONLY": ["PW=NEW"], "CMD=NULL": ["CMD=NULL"],
            "*******  Dummy CMD entry to be edited  *******":
            ["*******  Dummy CMD entry to be edited  *******"],
            "DLOAD=NULL": ["DLOAD=NULL", "DLOAD=T"]}).replace(
                b"edited  *******\r\nCMD=NULL\r\n******* NULL",
                b"edited  *******\r\nCMD=TALLYD  B\r\nCMD=NULL\r\n******* NULL"))
        # A file holding lines a save drops is replaced only with --force.
        stdin = '{"id": "DROPS", "passwords": ["P"]}\n'
        r = h.run("id", "import", "-", "--replace", stdin=stdin)
        self.assertEqual(r.returncode, 65)
        self.assertIn("holds lines a save would drop (1 other line); --force", r.stderr)
        r = h.run("id", "import", "-", "--replace", "--force", stdin=stdin)
        self.assertEqual(r.stdout, "replaced DROPS\n", r.stderr)

    def test_export_then_import_rewrites_as_the_console_saves(self):
        h = Home(self)
        for name, data in HAND_EDITED.items():
            h.put(name, data)
        exported = h.run("id", "export").stdout
        r = h.run("id", "import", "-", "--replace", stdin=exported)
        self.assertEqual(r.stdout, "replaced LOWER\nreplaced ODD\nunchanged SAVED\n", r.stderr)
        self.assertEqual(h.read("USERIDS/ODD.ID"), crlf(
            "******* ZEMPRAL IDentification file for ODD ******", "*** log file name ***", "LOG=",
            "*** PassWords for this ID ***", "PW=A B",
            "*** Commands executed before any file movement ***",
            "*******  Dummy CMD entry to be edited  *******", "CMD=NULL", "CMD=SET X=1",
            "******* NULL DLOAD entry to be edited *******", "DLOAD=NULL", "DLOAD=MY-DL",
            "*** Commands executed after any file movement ***",
            "*******  Dummy CMD entry to be edited  *******", "CMD=NULL"))
        self.assertEqual(h.read("USERIDS/SAVED.ID"), HAND_EDITED["USERIDS/SAVED.ID"])
        # Once in the console's form, a round trip is byte for byte; into another installation
        # a hand-made value (PW=A B) goes with --force.
        saved = h.files()
        again = h.run("id", "export").stdout
        self.assertEqual(again, exported)
        other = Home(self)
        self.assertEqual(other.run("id", "import", "-", stdin=again).returncode, 65)
        self.assertEqual(other.run("id", "import", "-", "--force", stdin=again).returncode, 0)
        self.assertEqual(other.files(), saved)

    def test_a_file_that_cannot_be_read_stops_it_before_anything_is_written(self):
        h = Home(self)
        os.mkdir(h.path("USERIDS", "B.ID"))  # a directory where B's file would go
        stdin = "".join(json.dumps({"id": i, "passwords": ["p"]}) + "\n" for i in "ABC")
        r = h.run("id", "import", "-", "--replace", stdin=stdin)
        self.assertEqual((r.returncode, r.stdout), (77, ""), r.stderr)
        self.assertEqual(r.stderr, "zemctl: %s: file access denied\n" % h.path("USERIDS", "B.ID"))
        self.assertEqual(sorted(os.listdir(h.path("USERIDS"))), [".zemadm.lock", "B.ID"])

    def test_a_quit_signal_leaves_every_file_whole_and_none_or_all_written(self):
        h = Home(self)
        records = h.write_text("in.jsonl", "".join(
            json.dumps({"id": "S%d" % i, "passwords": ["p"]}) + "\n" for i in range(3000)))
        for delay in (0.02, 0.1, 0.3):
            with self.subTest(delay=delay):
                for name in h.ids():
                    os.unlink(h.path("USERIDS", name))
                with open(records) as stdin:
                    ctl = subprocess.Popen([CTL, "--home", h.dir, "id", "import", "-"],
                                           stdin=stdin, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, text=True)
                    time.sleep(delay)
                    ctl.send_signal(signal.SIGTERM)
                    out, err = ctl.communicate(timeout=60)
                written = [line.split()[1] for line in out.splitlines()]
                names = [n for n in os.listdir(h.path("USERIDS")) if n != ".zemadm.lock"]
                # No temporary file is left; the files are none or all, each whole.
                self.assertIn(len(names), (0, 3000), err)
                self.assertEqual(sorted(names), sorted(i + ".ID" for i in written))
                if ctl.returncode != 0:
                    self.assertEqual(ctl.returncode, -signal.SIGTERM, err)
                    self.assertIn("import ended by SIGTERM", err)
                for i in written[:50]:
                    self.assertEqual(h.read("USERIDS/%s.ID" % i), swap(A_ONLY, {
                        "******* ZEMPRAL IDentification file for A ******":
                        ["******* ZEMPRAL IDentification file for %s ******" % i],
                        "PW=ONLY": ["PW=P"]}))

    def test_input_faults(self):
        h = Home(self)
        r = h.run("id", "import", h.path("none.jsonl"))
        self.assertEqual(r.returncode, 66)
        r = subprocess.run([CTL, "--home", h.dir, "id", "import", "/dev/zero"],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 65)
        self.assertIn("line 1: longer than", r.stderr)


TOOLS_DLD = crlf("*******  ZEMPRAL Down LOAD file for TOOLS *******",
                 "original selected directory = FILES\\*.*", "source directory to distribute = c:\\src",
                 "create directory", "destination of distribution = c:\\apps",
                 "required space=5120 of 2 files", "",
                 " K PROG     EXE     2048  01-15-93  10:30",
                 "   HELP     TXT     3072  03-07-93   9:05")


def files_dir(h, sizes):
    """FILES/ below the program directory, each file of its size dated 1993-03-07 09:05."""
    os.makedirs(h.path("FILES"), exist_ok=True)
    stamp = time.mktime((1993, 3, 7, 9, 5, 0, 0, 0, -1))
    for name, size in sizes.items():
        with open(h.path("FILES", name), "wb") as f:
            f.write(b"x" * size)
        os.utime(h.path("FILES", name), (stamp, stamp))


class Dloads(unittest.TestCase):
    def test_dload_list_and_show(self):
        h = Home(self)
        h.put("DLOADS/TOOLS.DLD", TOOLS_DLD)
        h.put("DLOADS/BROKEN.DLD", b"nothing\r\n")
        self.assertEqual(h.run("dload", "list").stdout, "BROKEN\nTOOLS\n")
        r = h.run("dload", "list", "--long")
        self.assertEqual(r.returncode, 65)
        self.assertIn("%s: not in the console's layout" % h.path("DLOADS", "BROKEN.DLD"), r.stderr)
        self.assertEqual(r.stdout.splitlines()[1].split(), ["TOOLS", "2", "5120", "yes", "c:\\src",
                                                            "c:\\apps"])
        shown = json.loads(h.run("dload", "show", "tools", "--json").stdout)
        self.assertEqual(shown["files"][1], {"name": "HELP.TXT", "size": 3072, "date": "03-07-93",
                                             "time": "9:05", "modified": "1993-03-07T09:05:00",
                                             "key": False})
        self.assertEqual((shown["required_space"], shown["file_count"]), (5120, 2))
        text = h.run("dload", "show", "TOOLS").stdout
        self.assertIn("Destination  c:\\apps\n", text)
        self.assertRegex(text, r"\nK    PROG\.EXE  2048  01-15-93  10:30\n")
        for name, status in (("NONE", 66), ("BROKEN", 65), ("A.B", 65)):
            with self.subTest(name=name):
                self.assertEqual(h.run("dload", "show", name).returncode, status)

    def test_refresh(self):
        h = Home(self)
        files_dir(h, {"PROG.EXE": 4096, "HELP.TXT": 3072, "NEW.DAT": 1})
        h.put("DLOADS/TOOLS.DLD", TOOLS_DLD)
        refreshed = crlf("*******  ZEMPRAL Down LOAD file for TOOLS *******",
                         "original selected directory = FILES\\*.*",
                         "source directory to distribute = c:\\src", "create directory",
                         "destination of distribution = c:\\apps",
                         "required space=7168 of 2 files", "",
                         "   HELP     TXT     3072  03-07-93   9:05",
                         " K PROG     EXE     4096  03-07-93   9:05")
        r = h.run("dload", "refresh", "tools", "--dry-run")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("would refresh TOOLS\n", r.stdout)
        self.assertIn("- K PROG     EXE     2048  01-15-93  10:30\n", r.stdout)
        self.assertEqual(h.read("DLOADS/TOOLS.DLD"), TOOLS_DLD)
        r = h.run("dload", "refresh", "TOOLS")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "refreshed TOOLS\n", ""))
        self.assertEqual(h.read("DLOADS/TOOLS.DLD"), refreshed)
        r = h.run("dload", "refresh", "--all", "--json")
        self.assertEqual(json.loads(r.stdout), [
            {"dload": "TOOLS", "action": "unchanged", "file": h.path("DLOADS", "TOOLS.DLD")}])
        # --all goes on past what it cannot refresh, names each, ends with the first status.
        h.put("DLOADS/BROKEN.DLD", b"nothing\r\n")
        h.put("DLOADS/NODIR.DLD", TOOLS_DLD.replace(b"FILES", b"NONE"))
        h.put("DLOADS/NOKEY.DLD", TOOLS_DLD.replace(b" K PROG", b"   PROG").replace(
            b"   HELP", b" K GONE"))
        os.unlink(h.path("FILES", "HELP.TXT"))
        r = h.run("dload", "refresh", "--all")
        self.assertEqual((r.returncode, r.stdout), (65, "refreshed TOOLS\n"))
        self.assertEqual(r.stderr.splitlines(), [
            "zemctl: %s: not in the console's layout: line 1 is no DLOAD header"
            % h.path("DLOADS", "BROKEN.DLD"),
            "zemctl: %s: no file matches NONE\\*.* (the directory is gone or empty); not written"
            % h.path("DLOADS", "NODIR.DLD"),
            "zemctl: %s: GONE.TXT: gone from the directory, dropped" % h.path("DLOADS", "NOKEY.DLD"),
            "zemctl: %s: none of its key files is left in FILES\\*.*; not written"
            % h.path("DLOADS", "NOKEY.DLD"),
            "zemctl: %s: HELP.TXT: gone from the directory, dropped" % h.path("DLOADS", "TOOLS.DLD"),
        ])
        self.assertEqual(h.read("DLOADS/TOOLS.DLD"), swap(refreshed, {
            "required space=7168 of 2 files": ["required space=4096 of 1 files"],
            "   HELP     TXT     3072  03-07-93   9:05": []}))
        for args, status in ((["NONE"], 66), ([], 64), (["TOOLS", "--all"], 64)):
            with self.subTest(args=args):
                self.assertEqual(h.run("dload", "refresh", *args).returncode, status)


class Check(unittest.TestCase):
    def test_check_exit_status_and_json(self):
        h = Home(self)
        r = h.run("check")
        self.assertEqual((r.returncode, r.stdout), (0, "0 ID files, 0 DLOAD files: 0 problems\n"))
        h.put("USERIDS/A.ID", A_ONLY.replace(b"DLOAD=NULL", b"DLOAD=NULL\r\nDLOAD=GONE"))
        r = h.run("check")
        self.assertEqual(r.returncode, 1)
        self.assertIn("USERIDS\\A.ID  missing-dload  DLOAD GONE: no DLOADS\\GONE.DLD\n", r.stdout)
        self.assertEqual(h.run("check", "--json").stdout, json.dumps({
            "id_files": 1, "dload_files": 0, "problems": [
                {"file": "USERIDS\\A.ID", "kind": "missing-dload", "id": "A", "dload": "GONE",
                 "text": "DLOAD GONE: no DLOADS\\GONE.DLD"}]}, indent=2) + "\n")
        os.rmdir(h.path("DLOADS"))
        r = h.run("check")
        self.assertEqual((r.returncode, r.stderr),
                         (74, "zemctl: %s: path not found\n" % h.path("DLOADS")))


class CommandLine(unittest.TestCase):
    def test_help_and_version(self):
        for argv, text in (([CTL, "--version"], "zemctl %s\n" % VERSION),
                           ([BINARY, "--version"], "zemadm %s\n" % VERSION),
                           ([BINARY, "x", "--help"], "Usage: zemadm")):
            with self.subTest(argv=argv):
                r = subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL)
                self.assertEqual(r.returncode, 0)
                self.assertTrue(r.stdout.startswith(text), r.stdout)
        for sub in (["id"], ["id", "create"], ["id", "set"], ["id", "import"], ["id", "delete"],
                    ["id", "rename"], ["id", "copy"], ["dload", "refresh"], ["check"]):
            with self.subTest(sub=sub):
                r = subprocess.run([CTL] + sub + ["--help"], capture_output=True, text=True)
                self.assertEqual(r.returncode, 0)
                self.assertIn("Usage: zemctl " + " ".join(sub), r.stdout)
        # Other arguments are still ignored: without a terminal it says so, as before.
        r = subprocess.run([BINARY, "--colour"], capture_output=True, text=True,
                           stdin=subprocess.DEVNULL)
        self.assertEqual(r.returncode, 1)
        self.assertIn("must be a terminal", r.stderr)

    def test_commands_and_the_home_where_a_shell_user_gives_them(self):
        h = Home(self)
        h.put("USERIDS/A.ID", A_ONLY)
        cases = [
            (["id", "lst"], 64, "zemctl: unknown command 'lst' (did you mean 'list'?)\n"
             "zemctl --help tells more.\n"),
            (["dload", "refrsh", "--all"], 64, "zemctl: unknown command 'refrsh' (did you mean "
             "'refresh'?)\nzemctl --help tells more.\n"),
            (["chek"], 64, "zemctl: unknown command 'chek' (did you mean 'check'?)\n"
             "zemctl --help tells more.\n"),
        ]
        for args, status, err in cases:
            with self.subTest(args=args):
                r = h.run(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (status, "", err))
        # --home after the command, as before it.
        r = subprocess.run([CTL, "id", "list", "--home", h.dir], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout), (0, "A\n"), r.stderr)


class BesideTheConsole(ConsoleTest):
    def test_create_writes_the_bytes_of_the_console_for_the_same_answers(self):
        c = self.start()
        c.keys("M-c").wait_for("Create ID").keys("i")
        self.answer(c, "User ID ?", "client7")
        self.answer(c, "LOG name ?", "net")
        c.wait_for("User Password(s) ?").type("pw1").keys("Enter").wait_gone("PW1")
        c.type("pw2").keys("Enter").wait_gone("PW2")
        c.keys("Enter").wait_for("Inventory data ?").keys("Enter")
        c.wait_for("OS/2 ?").keys("Enter")
        c.wait_for("execute before").type("net use x: /d").keys("Enter").wait_gone("NET USE")
        c.keys("Enter").wait_for("DLOAD name(s) ?").type("tools").keys("Enter").wait_gone("TOOLS")
        c.keys("Enter").wait_for("execute after").type("del *.tmp").keys("Enter")
        c.wait_gone("DEL *.TMP").keys("Enter")
        c.wait_for("SAVE ?").keys("Enter")
        c.wait_for_file("USERIDS/CLIENT7.ID")
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)
        console = c.file("USERIDS/CLIENT7.ID")

        h = Home(self)
        r = h.run("id", "create", "client7", "--log", "net", "--passwords-from", h.passwords,
                  "--inventory", "os2", "--before", "net use x: /d", "--dload", "tools",
                  "--after", "del *.tmp")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.read("USERIDS/CLIENT7.ID"), console)
        # And what the console saved, an export and import leave byte for byte.
        exported = h.run("id", "export").stdout
        r = subprocess.run([CTL, "--home", c.dir, "id", "import", "-", "--replace"],
                           input=exported, capture_output=True, text=True)
        self.assertEqual(r.stdout, "unchanged CLIENT7\n", r.stderr)
        self.assertEqual(c.file("USERIDS/CLIENT7.ID"), console)

    def test_refresh_writes_what_edit_existing_dload_writes_when_every_answer_is_kept(self):
        def setup(d):
            os.mkdir(os.path.join(d, "FILES"))
            for name in ("HELP.TXT", "PROG.EXE", "README"):
                with open(os.path.join(d, "FILES", name), "wb") as f:
                    f.write(b"x" * 100)
            # Sizes and dates that changed, a file gone, a file never chosen (README).
            with open(os.path.join(d, "DLOADS", "TOOLS.DLD"), "wb") as f:
                f.write(TOOLS_DLD + b"   GONE     TXT        1  01-01-80   0:00\r\n")
        c = self.start(setup=setup)
        shutil.copytree(c.dir, c.dir + "-ctl", symlinks=True)
        self.addCleanup(shutil.rmtree, c.dir + "-ctl", True)
        c.keys("M-e").wait_for("Edit existing DLOAD").keys("d")
        self.answer(c, "DLOAD to edit")
        self.answer(c, "Distribution Directory")
        self.answer(c, "gone from the directory")
        c.wait_for("Toggle files to include").keys("Escape")
        c.wait_for("Toggle key file").keys("Escape")
        self.answer(c, "SOURCE Directory")
        self.answer(c, "DISTRIBUTION Directory")
        self.answer(c, "Destination directory ?")
        self.answer(c, "SAVE ?")
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)
        console = c.file("DLOADS/TOOLS.DLD")
        self.assertNotEqual(console, TOOLS_DLD)
        r = subprocess.run([CTL, "--home", c.dir + "-ctl", "dload", "refresh", "TOOLS"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(c.dir + "-ctl", "DLOADS", "TOOLS.DLD"), "rb") as f:
            self.assertEqual(f.read(), console)


if __name__ == "__main__":
    main()
