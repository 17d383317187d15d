"""zemctl, the real binary: every command's main path, every refusal (exit status, nothing
written), replacing, the export -> import round trip over hand-edited files, and the file
`id create` writes beside the one the console's Create ID writes for the same answers."""
import json
import os
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from harness import BINARY, VERSION, ConsoleTest, main

CTL = os.environ.get("ZEMCTL_BINARY") or os.path.join(os.path.dirname(BINARY), "zemctl")


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def id_file(id_, log="ZEMPRAL.LOG", passwords=(), inventory=None, before=(), dloads=(),
            after=()):
    """The bytes the console's writer gives for a record."""
    lines = ["******* ZEMPRAL IDentification file for %s ******" % id_, "*** log file name ***",
             "LOG=" + log, "*** PassWords for this ID ***"]
    lines += ["PW=" + p for p in passwords]
    lines += ["*** Commands executed before any file movement ***",
              "*******  Dummy CMD entry to be edited  *******"]
    if inventory:
        lines.append("CMD=%s  %s" % ("TALLYO" if inventory == "os2" else "TALLYD", id_))
    lines.append("CMD=NULL")
    lines += ["CMD=" + c for c in before]
    lines += ["******* NULL DLOAD entry to be edited *******", "DLOAD=NULL"]
    lines += ["DLOAD=" + d for d in dloads]
    lines += ["*** Commands executed after any file movement ***",
              "*******  Dummy CMD entry to be edited  *******", "CMD=NULL"]
    lines += ["CMD=" + c for c in after]
    return crlf(*lines)


class Home:
    """A program directory with USERIDS/ and DLOADS/ and a copy of zemctl in it."""

    def __init__(self, test):
        self.dir = tempfile.mkdtemp(prefix="zemctl-e2e-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        os.mkdir(self.path("USERIDS"))
        os.mkdir(self.path("DLOADS"))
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

    def run(self, *args, stdin=None, home=True):
        argv = [CTL] + (["--home", self.dir] if home else []) + list(args)
        return subprocess.run(argv, input=stdin, capture_output=True, timeout=60,
                              encoding="utf-8")


class Create(unittest.TestCase):
    def test_writes_the_console_format_for_every_answer(self):
        h = Home(self)
        r = h.run("id", "create", "client7", "--log", "net.log", "--passwords-from", h.passwords,
                  "--inventory", "os2", "--before", "net use x: /d", "--before", "echo é",
                  "--dload", "tools", "--dload", "DOCS", "--after", "del *.tmp")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "created CLIENT7\n", ""))
        self.assertEqual(h.read("USERIDS/CLIENT7.ID"),
                         id_file("CLIENT7", "NET.LOG", ["PW1", "PW2"], "os2",
                                 ["NET USE X: /D", "ECHO é"], ["TOOLS", "DOCS"], ["DEL *.TMP"]))
        # The fewest answers: the LOG prompt's default, one password from standard input.
        r = h.run("id", "create", "A", "--passwords-from", "-", stdin="only\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.read("USERIDS/A.ID"), id_file("A", passwords=["ONLY"]))

    def test_default_home_is_the_directory_the_binary_lies_in(self):
        h = Home(self)
        shutil.copy(CTL, h.path("zemctl"))
        link_dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, link_dir, True)
        os.symlink(h.path("zemctl"), os.path.join(link_dir, "zemctl"))
        r = subprocess.run([os.path.join(link_dir, "zemctl"), "id", "create", "B",
                            "--passwords-from", h.passwords], cwd=link_dir,
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.ids(), ["B.ID"])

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
            (["A", "--passwords-from", long_pw], 65, "--passwords-from: line 1: a password"),
            (["A", "--passwords-from", bad_pw], 65, "--passwords-from: line 2"),
            (["A", "--passwords-from", empty_pw], 65, "--passwords-from: no password"),
            (["A", "--passwords-from", many_pw], 65, "more than 25"),
            (["A", "--passwords-from", h.path("none.txt")], 66, "No such file"),
            (["A", "--passwords-from", pw, "--log", "A.B"], 65, "--log"),
            (["A", "--passwords-from", pw, "--log", "ABCDEFGHI.LOG"], 65, "--log"),
            (["A", "--passwords-from", pw, "--dload", "T-1"], 65, '--dload "T-1"'),
            (["A", "--passwords-from", pw] + ["--dload=D%d" % i for i in range(26)], 65,
             "--dload: more than 25"),
            (["A", "--passwords-from", pw, "--before", "x" * 41], 65, "longer than 40"),
            (["A", "--passwords-from", pw, "--before", "null"], 65, "NULL"),
            (["A", "--passwords-from", pw, "--after", "tallyd A"], 65, "inventory line"),
            (["A", "--passwords-from", pw, "--before", "///"], 65, "cancels"),
            (["A", "--passwords-from", pw, "--before", ""], 65, "empty"),
            (["A", "--passwords-from", pw, "--before", "cost €"], 65, "code page 437 lacks"),
            (["A", "--passwords-from", pw, "--before", "a\tb"], 65, "control character"),
            (["A", "--passwords-from", pw, "--inventory", "vms"], 64, "--inventory"),
            (["A"], 64, "--passwords-from"),
            (["A", "--passwords-from", pw, "--before", "one", "two"], 64, "two"),
            (["A", "--passwords-from", pw, "--colour"], 64, "--colour"),
        ]
        for args, status, text in cases:
            with self.subTest(args=args):
                r = h.run("id", "create", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual(len(r.stderr.splitlines()), 1 if status != 64 else 2, r.stderr)
                self.assertEqual(h.ids(), [])
        # A password is never repeated in a message.
        self.assertNotIn("PASS", h.run("id", "create", "A", "--passwords-from", bad_pw).stderr)

    def test_over_an_existing_id(self):
        h = Home(self)
        h.put("USERIDS/client7.id", b"PW=OLD\r\n")
        r = h.run("id", "create", "CLIENT7", "--passwords-from", h.passwords)
        self.assertEqual(r.returncode, 73)
        self.assertIn("USERIDS\\CLIENT7.ID exists; --replace", r.stderr)
        self.assertEqual(h.read("USERIDS/client7.id"), b"PW=OLD\r\n")
        r = h.run("id", "create", "CLIENT7", "--passwords-from", h.passwords, "--replace")
        self.assertEqual((r.returncode, r.stdout), (0, "replaced CLIENT7\n"), r.stderr)
        # The very file, never a twin in another case.
        self.assertEqual(h.ids(), ["client7.id"])
        self.assertEqual(h.read("USERIDS/client7.id"), id_file("CLIENT7", passwords=["PW1", "PW2"]))
        r = h.run("id", "create", "CLIENT7", "--passwords-from", h.passwords, "--replace")
        self.assertEqual(r.stdout, "unchanged CLIENT7\n")

    def test_folder_faults(self):
        h = Home(self)
        os.rmdir(h.path("USERIDS"))
        r = h.run("id", "create", "A", "--passwords-from", h.passwords)
        self.assertEqual(r.returncode, 74)
        self.assertRegex(r.stderr, r"^Runtime error 003: path not found: .*\\USERIDS\n$")
        r = h.run("--home", h.path("nowhere"), "id", "list", home=False)
        self.assertEqual(r.returncode, 64)

    @unittest.skipUnless(os.geteuid() == 0, "needs root to become another user")
    def test_access_denied_as_another_user(self):
        h = Home(self)
        os.chmod(h.dir, 0o755)
        os.chmod(h.path("pw.txt"), 0o644)
        h.put("USERIDS/A.ID", id_file("A", passwords=["X"]))
        os.chmod(h.path("USERIDS"), 0o755)
        os.chmod(h.path("USERIDS/A.ID"), 0o644)
        shutil.copy(CTL, h.path("zemctl"))
        os.chmod(h.path("zemctl"), 0o755)

        def as_nobody(*args):
            return subprocess.run(["runuser", "-u", "nobody", "--", h.path("zemctl")] + list(args),
                                  capture_output=True, text=True, cwd="/")

        r = as_nobody("id", "create", "B", "--passwords-from", h.passwords)
        self.assertEqual(r.returncode, 77, r.stderr)
        self.assertIn("Runtime error 005", r.stderr)
        r = as_nobody("id", "set", "A", "--inventory", "dos")
        self.assertEqual(r.returncode, 77, r.stderr)
        self.assertEqual(h.read("USERIDS/A.ID"), id_file("A", passwords=["X"]))
        self.assertEqual(as_nobody("id", "show", "A").returncode, 0)


HAND_EDITED = {
    # Lower case, LF line ends, an empty PW= slot, commands after the DLOAD lines.
    "USERIDS/LOWER.ID": b"log=mine.log\npw=one\npw=\npw=two\ncmd=TALLYD  LOWER\ncmd=first\n"
                        b"dload=tools\ncmd=last\n",
    # No LOG line, a command holding "=", a DLOAD name the console's Edit ID keeps, CR LF.
    "USERIDS/ODD.ID": b"PW=A B\r\nCMD=SET X=1\r\nDLOAD=NULL\r\nDLOAD=my-dl\r\n\x1agarbage",
    # The console's own form.
    "USERIDS/SAVED.ID": id_file("SAVED", "S.LOG", ["P"], "dos", ["B"], ["T"], ["A"]),
}


class Ids(unittest.TestCase):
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
        self.assertEqual(json.loads(h.run("id", "list", "--json").stdout), ["LOWER", "ODD", "SAVED"])
        long = h.run("id", "list", "--long").stdout.splitlines()
        self.assertEqual(long[0].split(), ["ID", "LOG", "PASSWORDS", "INVENTORY", "BEFORE", "AFTER",
                                           "DLOADS"])
        self.assertEqual(long[1].split(), ["LOWER", "MINE.LOG", "2", "dos", "1", "1", "TOOLS"])
        # ODD has no LOG line: its LOG column is empty.
        self.assertEqual(long[2].split(), ["ODD", "1", "none", "1", "0", "MY-DL"])
        self.assertEqual(long[1].index("MINE.LOG"), long[0].index("LOG"))  # aligned columns

        shown = json.loads(h.run("id", "show", "lower", "--json").stdout)
        self.assertEqual(shown, {"id": "LOWER", "log": "MINE.LOG", "passwords": ["ONE", "TWO"],
                                 "inventory": "dos", "before": ["FIRST"], "dloads": ["TOOLS"],
                                 "after": ["LAST"]})
        text = h.run("id", "show", "ODD").stdout
        self.assertIn("Passwords  A B\n", text)
        self.assertIn("Before     SET X=1\n", text)
        self.assertIn("After      -\n", text)
        lines = h.run("id", "export").stdout.splitlines()
        self.assertEqual([json.loads(l)["id"] for l in lines], ["LOWER", "ODD", "SAVED"])
        self.assertEqual(json.loads(h.run("id", "export", "odd").stdout)["log"], "")
        for args, status in ((["show", "NONE"], 66), (["show", "A-B"], 65),
                             (["export", "SAVED", "NONE"], 66)):
            with self.subTest(args=args):
                r = h.run("id", *args)
                self.assertEqual((r.returncode, r.stdout), (status, ""), r.stderr)

    def test_export_then_import_rewrites_as_the_console_saves(self):
        h = self.fixture()
        exported = h.run("id", "export").stdout
        r = h.run("id", "import", "-", "--replace", stdin=exported)
        self.assertEqual(r.stdout, "replaced LOWER\nreplaced ODD\nunchanged SAVED\n", r.stderr)
        self.assertEqual(h.read("USERIDS/LOWER.ID"),
                         id_file("LOWER", "MINE.LOG", ["ONE", "TWO"], "dos", ["FIRST"], ["TOOLS"],
                                 ["LAST"]))
        self.assertEqual(h.read("USERIDS/ODD.ID"),
                         id_file("ODD", "", ["A B"], None, ["SET X=1"], ["MY-DL"]))
        self.assertEqual(h.read("USERIDS/SAVED.ID"), HAND_EDITED["USERIDS/SAVED.ID"])
        # Once in the console's form, a round trip is byte for byte.
        saved = {n: h.read("USERIDS/" + n) for n in h.ids()}
        again = h.run("id", "export").stdout
        self.assertEqual(again, exported)
        other = Home(self)
        self.assertEqual(other.run("id", "import", "-", stdin=again).returncode, 0)
        self.assertEqual({n: other.read("USERIDS/" + n) for n in other.ids()}, saved)

    def test_code_page_437_travels_both_ways(self):
        h = Home(self)
        raw = bytes(range(0x80, 0x100)).replace(b"\xff", b"") + b"\x01\x07\x1b\x7f"
        h.put("USERIDS/CP.ID", b"PW=P\r\nCMD=" + raw + b"\r\n")
        exported = h.run("id", "export").stdout
        self.assertIn("☺•←⌂", exported)  # control codes as the console shows them
        self.assertEqual(json.loads(exported)["before"][0].encode("utf-8").decode("utf-8"),
                         json.loads(exported)["before"][0])
        self.assertEqual(h.run("id", "import", "-", "--replace", stdin=exported).returncode, 0)
        self.assertIn(b"CMD=" + raw.upper() + b"\r\n", h.read("USERIDS/CP.ID"))
        self.assertEqual(h.run("id", "export").stdout, exported)

    def test_set(self):
        base = id_file("S", "S.LOG", ["P1"], "dos", ["B1"], ["T1", "T2"], ["A1"])
        cases = [
            (["--log", "new"], dict(log="NEW.LOG")),
            (["--passwords-from", "PW"], dict(passwords=["PW1", "PW2"])),
            (["--inventory", "none"], dict(inventory=None)),
            (["--inventory", "os2"], dict(inventory="os2")),
            (["--add-dload", "t3", "--add-dload", "T1", "--remove-dload", "t2"],
             dict(dloads=["T1", "T3"])),
            (["--before", "x", "--before", "y"], dict(before=["X", "Y"])),
            (["--no-before", "--no-after"], dict(before=[], after=[])),
            (["--after", "z"], dict(after=["Z"])),
        ]
        for args, change in cases:
            with self.subTest(args=args):
                h = Home(self)
                h.put("USERIDS/S.ID", base)
                args = [h.passwords if a == "PW" else a for a in args]
                r = h.run("id", "set", "S", *args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "changed S\n", ""))
                record = dict(log="S.LOG", passwords=["P1"], inventory="dos", before=["B1"],
                              dloads=["T1", "T2"], after=["A1"])
                record.update(change)
                self.assertEqual(h.read("USERIDS/S.ID"), id_file("S", **record))

    def test_set_refusals(self):
        h = Home(self)
        h.put("USERIDS/S.ID", id_file("S", passwords=["P1"]))
        h.put("USERIDS/DROPS.ID", b"PW=P\r\n; my note\r\n" + b"PW=X\r\n" * 25)
        h.put("USERIDS/NOPW.ID", b"LOG=X.LOG\r\n")
        cases = [
            (["S"], 64, "nothing to change"),
            (["NONE", "--log", "x"], 66, "no ID NONE"),
            (["S", "--add-dload", "a.b"], 65, '--add-dload "A.B"'),
            (["S", "--before", "x", "--no-before"], 64, "excludes"),
            (["S"] + ["--add-dload=D%d" % i for i in range(26)], 65, "more than 25"),
            (["DROPS", "--log", "x"], 65,
             "USERIDS\\DROPS.ID: a save would drop 1 entry past the 25th and 1 other line; "
             "--force"),
            (["NOPW", "--log", "y"], 65, "has no password"),
        ]
        before = {n: h.read("USERIDS/" + n) for n in h.ids()}
        for args, status, text in cases:
            with self.subTest(args=args):
                r = h.run("id", "set", *args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual({n: h.read("USERIDS/" + n) for n in h.ids()}, before)
        r = h.run("id", "set", "DROPS", "--log", "x", "--force")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(h.read("USERIDS/DROPS.ID"), id_file("DROPS", "X.LOG", ["P"] + ["X"] * 24))

    def test_set_stops_when_the_file_changes_while_it_is_read(self):
        h = Home(self)
        h.put("USERIDS/S.ID", id_file("S", passwords=["P1"]))
        fifo = h.path("pw.fifo")
        os.mkfifo(fifo)
        ctl = subprocess.Popen([CTL, "--home", h.dir, "id", "set", "S", "--passwords-from", fifo],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        # zemctl reads the ID file before it opens the passwords: once the FIFO is open, the
        # console saves the file.
        with open(fifo, "w") as f:
            h.put("USERIDS/S.ID", id_file("S", passwords=["CONSOLE"]))
            f.write("new\n")
        out, err = ctl.communicate(timeout=30)
        self.assertEqual(ctl.returncode, 75, err)
        self.assertIn("changed while it was read; nothing written, try again", err)
        self.assertEqual(h.read("USERIDS/S.ID"), id_file("S", passwords=["CONSOLE"]))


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
            ('{"id": "B", "passwords": ["p"], "dloads": ["null"]}', "dloads[1]: is NULL"),
            ('{"id": "B", "passwords": ["p"], "before": ["TALLYO  B"]}', "before[1]: is read as"),
            ('{"id": "B", "passwords": ["p"], "after": ["a\\rb"]}', "after[1]: holds a"),
            ('{"id": "B", "passwords": ["p"], "after": ["€"]}', "code page 437 lacks"),
            ('{"id": "B", "passwords": ["p"], "after": [""]}', "after[1]: empty"),
            ('{"id": "B", "passwords": ["p"], "after": ["%s"]}' % ("X" * 252),
             "after[1]: is longer than 251 characters"),
            ('{"id": "B", "passwords": %s}' % json.dumps(["P"] * 26), "more than 25 entries"),
            ('{"id": "B", "passwords": ["p"], "inventory": "yes"}', "inventory:"),
            ('["B"]', "not a JSON object"),
            # A number no type holds is an error of the line, not the end of the program.
            ('{"id": "B", "passwords": ["p"], "inventory": 1e999}', "line 2: not JSON: number"),
        ]
        for bad, text in cases:
            with self.subTest(bad=bad):
                h = Home(self)
                r = h.run("id", "import", "-", stdin=good + "\n" + bad + "\n")
                self.assertEqual(r.returncode, 65, r.stderr)
                self.assertIn("standard input: " if "line" in text else "", r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual(h.ids(), [])

    def test_replace_dry_run_and_unchanged(self):
        h = Home(self)
        h.put("USERIDS/A.ID", id_file("A", passwords=["P"]))
        h.put("USERIDS/b.id", id_file("B", passwords=["OLD"]))
        records = h.write_text("in.jsonl", "\n".join(json.dumps(r) for r in [
            {"id": "A", "log": "ZEMPRAL.LOG", "passwords": ["p"]},
            {"id": "B", "passwords": ["new"], "inventory": "dos", "dloads": ["t"]},
            {"id": "C", "passwords": ["c"], "log": "c.log", "after": ["x"]}]) + "\n\n")
        r = h.run("id", "import", records)
        self.assertEqual(r.returncode, 73)
        self.assertIn("1 ID exists with other contents (--replace replaces them): B", r.stderr)
        self.assertEqual(h.ids(), ["A.ID", "b.id"])
        r = h.run("id", "import", records, "--dry-run", "--replace")
        self.assertEqual(r.stdout, "unchanged A\nwould replace B\nwould create C\n")
        self.assertEqual(h.ids(), ["A.ID", "b.id"])
        r = h.run("id", "import", records, "--replace")
        self.assertEqual((r.returncode, r.stdout), (0, "unchanged A\nreplaced B\ncreated C\n"))
        # B's own file, whatever its case: never a twin beside it.
        self.assertEqual(h.ids(), ["A.ID", "C.ID", "b.id"])
        self.assertEqual(h.read("USERIDS/b.id"),
                         id_file("B", passwords=["NEW"], inventory="dos", dloads=["T"]))
        self.assertEqual(h.read("USERIDS/C.ID"), id_file("C", "C.LOG", ["C"], after=["X"]))

    def test_a_failed_write_stops_and_tells_what_was_written(self):
        h = Home(self)
        os.mkdir(h.path("USERIDS", "B.ID"))  # a directory where B's file would go
        stdin = "".join(json.dumps({"id": i, "passwords": ["p"]}) + "\n" for i in "ABC")
        r = h.run("id", "import", "-", "--replace", stdin=stdin)
        self.assertEqual(r.returncode, 77, r.stderr)
        self.assertEqual(r.stdout, "created A\n")
        self.assertIn("Runtime error 005", r.stderr)
        self.assertIn("zemctl: import stopped at B", r.stderr)
        self.assertIn("written or unchanged (1): A\n", r.stderr)
        self.assertIn("not written (2): B C\n", r.stderr)
        self.assertEqual(h.ids(), ["A.ID", "B.ID"])

    def test_a_quit_signal_ends_it_between_files(self):
        h = Home(self)
        records = h.write_text("in.jsonl", "".join(
            json.dumps({"id": "S%d" % i, "passwords": ["p"]}) + "\n" for i in range(2000)))
        with open(records) as stdin:
            ctl = subprocess.Popen([CTL, "--home", h.dir, "id", "import", "-"], stdin=stdin,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            while len(h.ids()) < 20 and ctl.poll() is None:  # under way
                time.sleep(0.01)
            ctl.send_signal(signal.SIGTERM)
            out, err = ctl.communicate(timeout=60)
        self.assertEqual(ctl.returncode, -signal.SIGTERM, err)
        written = [line.split()[1] for line in out.splitlines()]
        self.assertIn("import stopped at S%d: ended by SIGTERM" % len(written), err)
        self.assertIn("written or unchanged (%d): S0 S1 " % len(written), err)
        # Every file there is whole, and none is missing from what it says it wrote.
        self.assertEqual(h.ids(), sorted(i + ".ID" for i in written))
        for i in written:
            self.assertEqual(h.read("USERIDS/%s.ID" % i), id_file(i, passwords=["P"]))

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


class DloadsAndCheck(unittest.TestCase):
    def test_dload_list_and_show(self):
        h = Home(self)
        h.put("DLOADS/TOOLS.DLD", TOOLS_DLD)
        h.put("DLOADS/BROKEN.DLD", b"nothing\r\n")
        self.assertEqual(h.run("dload", "list").stdout, "BROKEN\nTOOLS\n")
        r = h.run("dload", "list", "--long")
        self.assertEqual(r.returncode, 65)
        self.assertIn("BROKEN.DLD: not in the console's layout", r.stderr)
        self.assertEqual(r.stdout.splitlines()[1].split(), ["TOOLS", "2", "5120", "yes", "c:\\src",
                                                            "c:\\apps"])
        shown = json.loads(h.run("dload", "show", "tools", "--json").stdout)
        self.assertEqual(shown["files"][0], {"name": "PROG.EXE", "size": 2048, "date": "01-15-93",
                                             "time": "10:30", "key": True})
        self.assertEqual((shown["required_space"], shown["file_count"]), (5120, 2))
        text = h.run("dload", "show", "TOOLS").stdout
        self.assertIn("Destination  c:\\apps\n", text)
        self.assertRegex(text, r"\nK    PROG\.EXE  2048  01-15-93  10:30\n")
        for name, status in (("NONE", 66), ("BROKEN", 65), ("A.B", 65)):
            with self.subTest(name=name):
                self.assertEqual(h.run("dload", "show", name).returncode, status)

    def test_check_exit_status(self):
        h = Home(self)
        r = h.run("check")
        self.assertEqual((r.returncode, r.stdout), (0, "0 ID files, 0 DLOAD files: 0 problems\n"))
        h.put("USERIDS/A.ID", id_file("A", passwords=["P"], dloads=["GONE"]))
        r = h.run("check")
        self.assertEqual(r.returncode, 1)
        self.assertIn("USERIDS\\A.ID  missing-dload  DLOAD GONE: no DLOADS\\GONE.DLD\n", r.stdout)
        report = json.loads(h.run("check", "--json").stdout)
        self.assertEqual(report["problems"], [{"file": "USERIDS\\A.ID", "kind": "missing-dload",
                                               "text": "DLOAD GONE: no DLOADS\\GONE.DLD"}])
        os.rmdir(h.path("DLOADS"))
        self.assertEqual(h.run("check").returncode, 1)


class Programs(unittest.TestCase):
    def test_help_and_version(self):
        for argv, text in (([CTL, "--version"], "zemctl %s\n" % VERSION),
                           ([BINARY, "--version"], "zemadm %s\n" % VERSION),
                           ([BINARY, "x", "--help"], "Usage: zemadm")):
            with self.subTest(argv=argv):
                r = subprocess.run(argv, capture_output=True, text=True, stdin=subprocess.DEVNULL)
                self.assertEqual(r.returncode, 0)
                self.assertTrue(r.stdout.startswith(text), r.stdout)
        for sub in (["id"], ["id", "create"], ["id", "set"], ["id", "import"], ["dload", "show"],
                    ["check"]):
            with self.subTest(sub=sub):
                r = subprocess.run([CTL] + sub + ["--help"], capture_output=True, text=True)
                self.assertEqual(r.returncode, 0)
                self.assertIn("Usage: zemctl " + " ".join(sub), r.stdout)
        # Other arguments are still ignored: without a terminal it says so, as before.
        r = subprocess.run([BINARY, "--colour"], capture_output=True, text=True,
                           stdin=subprocess.DEVNULL)
        self.assertEqual(r.returncode, 1)
        self.assertIn("must be a terminal", r.stderr)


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


if __name__ == "__main__":
    main()
