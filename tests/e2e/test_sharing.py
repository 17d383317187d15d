"""Many administrators, one installation: group members and root at work on one USERIDS, with
the console in tmux and zemctl at the same time. Nothing outside USERIDS is ever written (not
through a link a member made, not into a folder a member chose), no password is readable by
every local user, no administrator's work is lost, and no file is left torn.

Each case runs the way an administrator would meet it: real users (useradd, runuser), real
symbolic links, real concurrent runs, a real kill -9 and a real file size limit. The cases
need root; without it they are skipped."""
import grp
import hashlib
import json
import os
import pwd
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import threading
import time
import unittest
import fcntl

from harness import BINARY, main
from shell_console import ShellConsoleTest

CTL = os.environ.get("ZEMCTL_BINARY") or os.path.join(os.path.dirname(BINARY), "zemctl")
GROUP, ALICE, BOB, EVE = "zemsave", "zemalice", "zembob", "zemeve"


def make_users():
    """The group with alice and bob in it, and eve outside; made once, kept."""
    if os.geteuid() != 0 or not shutil.which("useradd") or not shutil.which("runuser"):
        return False
    try:
        grp.getgrnam(GROUP)
    except KeyError:
        subprocess.run(["groupadd", GROUP], check=True)
    for user in (ALICE, BOB, EVE):
        try:
            pwd.getpwnam(user)
        except KeyError:
            groups = ["--groups", GROUP] if user != EVE else []
            subprocess.run(["useradd", "--create-home", *groups, user], check=True)
    return True


USERS = make_users()
needs_users = unittest.skipUnless(USERS, "needs root, useradd and runuser")


def lay_out(d):
    """The package's layout: USERIDS root:GROUP 2770, DLOADS 2775, a password file for all."""
    os.chmod(d, 0o755)
    gid = grp.getgrnam(GROUP).gr_gid
    for folder, mode in (("USERIDS", 0o2770), ("DLOADS", 0o2775)):
        path = os.path.join(d, folder)
        os.makedirs(path, exist_ok=True)
        os.chown(path, 0, gid)
        os.chmod(path, mode)
    with open(os.path.join(d, "pw.txt"), "w") as f:
        f.write("pw1\n")
    os.chmod(os.path.join(d, "pw.txt"), 0o644)


def with_id(name):
    """A setup: the package's layout, and USERIDS/<name> of root's for the group."""
    def setup(d):
        lay_out(d)
        with open(os.path.join(d, "USERIDS", name), "wb") as f:
            f.write(b"PW=OLD\r\n")
        os.chmod(os.path.join(d, "USERIDS", name), 0o660)
    return setup


def edit_unchanged(test, c, name, meanwhile=lambda: None):
    """Edit existing ID on `name` up to "SAVE ?", every answer kept; `meanwhile` runs while
    the wizard is open."""
    c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
    c.wait_for(name)
    test.answer(c, "ID to edit")
    test.answer(c, "PassWord ?", key="Escape")
    meanwhile()
    test.answer(c, "Edit LOG name ?")
    test.answer(c, "Inventory data ?", key="Escape")
    test.answer(c, "before DLOAD attempt", key="Escape")
    test.answer(c, "Change DLOADs", key="Escape")
    test.answer(c, "after any DLOAD attempt", key="Escape")
    c.wait_for("Do you want to save")


class Installation:
    """A program directory laid out as the package lays it out, and zemctl run in it."""

    def __init__(self, test, d=None):
        self.dir = d or tempfile.mkdtemp(prefix="zemadm-share-")
        if d is None:
            test.addCleanup(shutil.rmtree, self.dir, True)
            lay_out(self.dir)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def ctl(self, *args, user=None, umask=None, stdin=None, env=None, limit=None):
        """zemctl as `user` (root without), under `umask` and a file size limit (KiB)."""
        command = "%s--home %s %s" % (CTL + " ", self.dir, " ".join(_quote(a) for a in args))
        if umask is not None:
            command = "umask %03o; %s" % (umask, command)
        if limit is not None:
            command = "ulimit -f %d; %s" % (limit, command)
        argv = ["sh", "-c", command]
        if user:
            argv = ["runuser", "-u", user, "--"] + argv
        return subprocess.run(argv, input=stdin, capture_output=True, text=True, timeout=120,
                              env=dict(os.environ, **(env or {})), cwd="/")

    def create(self, id_, user=None, **kwargs):
        return self.ctl("id", "create", id_, "--passwords-from", self.path("pw.txt"), user=user,
                        **kwargs)

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def ids(self):
        return sorted(n for n in os.listdir(self.path("USERIDS")) if n != ".zemadm.lock")


def _quote(a):
    return "'" + a.replace("'", "'\\''") + "'"


def as_user(user, *argv):
    return subprocess.run(["runuser", "-u", user, "--", *argv], capture_output=True, text=True)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Outside:
    """A file of root's outside the installation, and the folder it lies in, to watch."""

    def __init__(self, test):
        self.dir = tempfile.mkdtemp(prefix="zemadm-etc-")
        test.addCleanup(shutil.rmtree, self.dir, True)
        os.chmod(self.dir, 0o755)
        self.file = os.path.join(self.dir, "some.conf")
        with open(self.file, "w") as f:
            f.write("root's own configuration\n")
        os.chmod(self.file, 0o644)
        self.before = self.state()

    def state(self):
        return sorted((n, digest(os.path.join(self.dir, n))) for n in os.listdir(self.dir))

    def untouched(self):
        return self.state() == self.before


@needs_users
class Links(ShellConsoleTest):
    def test_root_never_writes_through_a_link_a_member_made(self):
        h = Installation(self)
        out = Outside(self)
        self.assertEqual(as_user(ALICE, "ln", "-s", out.file, h.path("USERIDS", "VICTIM.ID"))
                         .returncode, 0)
        record = json.dumps({"id": "VICTIM", "passwords": ["p"]}) + "\n"
        for args, stdin in ((["id", "create", "VICTIM", "--replace", "--passwords-from",
                              h.path("pw.txt")], None),
                            (["id", "set", "VICTIM", "--add-dload", "X"], None),
                            (["id", "import", "-", "--replace"], record),
                            (["id", "show", "VICTIM"], None)):
            with self.subTest(args=args[:2]):
                r = h.ctl(*args, stdin=stdin)
                self.assertEqual(r.returncode, 77, r.stderr)
                self.assertIn("zemctl: %s: file access denied; a symbolic link to %s, not followed"
                              % (h.path("USERIDS", "VICTIM.ID"), out.file), r.stderr)
                self.assertTrue(out.untouched())
        r = h.ctl("check", "--json")
        self.assertIn({"file": "USERIDS\\VICTIM.ID", "kind": "link", "id": "VICTIM",
                       "text": "a symbolic link to %s, not followed: links in USERIDS are "
                               "followed only where they stay inside it" % out.file},
                      json.loads(r.stdout)["problems"])

    def test_edit_existing_id_refuses_a_link_before_reading_it(self):
        out = Outside(self)

        def setup(d):
            lay_out(d)
            os.symlink(out.file, os.path.join(d, "USERIDS", "VICTIM.ID"))
        c = self.start(setup=setup)
        c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
        c.wait_for("VICTIM.ID")
        self.answer(c, "ID to edit")
        c.wait_for("is a symbolic link,").wait_for("not followed in USERIDS:")
        self.answer(c, "Invalid ID")
        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertTrue(out.untouched())

    def test_a_link_swapped_in_while_save_is_open_is_refused(self):
        out = Outside(self)
        c = self.start(setup=with_id("VICTIM.ID"))
        edit_unchanged(self, c, "VICTIM.ID")
        # alice, a member of the group, puts a link in the file's place while "SAVE ?" is open.
        users = os.path.join(c.dir, "USERIDS")
        self.assertEqual(as_user(ALICE, "sh", "-c", "ln -s %s %s/.x && mv -T %s/.x %s/VICTIM.ID"
                                 % (out.file, users, users, users)).returncode, 0)
        c.keys("Enter")
        self.assertRestored(c, 5)
        self.assertRegex(c.stderr(), r"^Runtime error 005: file access denied: C:\\.*\\USERIDS\\"
                         r"VICTIM\.ID \(a symbolic link to .*, not followed: .*\)\n$")
        self.assertTrue(out.untouched())
        self.assertEqual(os.listdir(users), ["VICTIM.ID"])

    def test_swapping_a_file_and_a_link_while_root_saves_changes_nothing_outside(self):
        h = Installation(self)
        out = Outside(self)
        self.assertEqual(h.create("VICTIM").returncode, 0)
        os.chmod(h.path("USERIDS", "VICTIM.ID"), 0o660)
        users = h.path("USERIDS")
        # alice swaps a link and a file into the name, again and again, as fast as she can.
        swapper = subprocess.Popen(
            ["runuser", "-u", ALICE, "--", "sh", "-c",
             "cd %s; cp VICTIM.ID .f; i=0; while [ $i -lt 4000 ]; do "
             "ln -sf %s .l; mv -T .l VICTIM.ID; cp .f .g; mv -T .g VICTIM.ID; i=$((i+1)); done"
             % (users, out.file)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(swapper.kill)
        outcomes = {}
        for i in range(60):
            args = (["id", "set", "VICTIM", "--log", "L%d" % i] if i % 2 else
                    ["id", "create", "VICTIM", "--replace", "--passwords-from", h.path("pw.txt")])
            r = h.ctl(*args)
            outcomes[r.returncode] = outcomes.get(r.returncode, 0) + 1
            self.assertIn(r.returncode, (0, 66, 75, 77), r.stderr)
            self.assertTrue(out.untouched(), "written through the link at run %d" % i)
        swapper.kill()
        swapper.wait()
        self.assertTrue(out.untouched())
        self.assertGreater(outcomes.get(77, 0), 0, outcomes)  # the links were met
        self.assertGreater(outcomes.get(0, 0), 0, outcomes)


@needs_users
class Modes(ShellConsoleTest):
    def test_new_id_files_are_never_readable_by_others(self):
        h = Installation(self)
        for umask in (0o022, 0o002, 0o000):
            with self.subTest(umask=oct(umask)):
                id_ = "U%03o" % umask
                r = h.create(id_, user=ALICE, umask=umask)
                self.assertEqual(r.returncode, 0, r.stderr)
                st = os.stat(h.path("USERIDS", id_ + ".ID"))
                self.assertEqual(stat.S_IMODE(st.st_mode), 0o660)
                self.assertEqual(st.st_gid, grp.getgrnam(GROUP).gr_gid)
                self.assertNotEqual(as_user(EVE, "cat", h.path("USERIDS", id_ + ".ID"))
                                    .returncode, 0)
                self.assertEqual(as_user(BOB, "cat", h.path("USERIDS", id_ + ".ID"))
                                 .returncode, 0)
        # A file made before, readable by others, is reported.
        with open(h.path("USERIDS", "OLD.ID"), "wb") as f:
            f.write(b"PW=OLD\r\n")
        os.chmod(h.path("USERIDS", "OLD.ID"), 0o644)
        r = h.ctl("check")
        self.assertIn("USERIDS\\OLD.ID  readable-by-others  readable by every local user: it "
                      "holds passwords\n", r.stdout)
        self.assertEqual(r.stdout.count("readable-by-others"), 1)

    def test_the_console_makes_id_files_for_the_group_alone(self):
        c = self.start(setup=lay_out, before="umask 022;", runner="runuser -u %s --" % ALICE)
        self.create_id(c, "client7", "secret1")
        c.wait_for_file("USERIDS/CLIENT7.ID")
        c.keys("M-x")
        self.assertRestored(c, 0)
        st = os.stat(os.path.join(c.dir, "USERIDS", "CLIENT7.ID"))
        self.assertEqual((stat.S_IMODE(st.st_mode), pwd.getpwuid(st.st_uid).pw_name,
                          grp.getgrgid(st.st_gid).gr_name), (0o660, ALICE, GROUP))


def hold_lock(folder, holder):
    """Takes a folder's lock as another program does, naming `holder`: (user, program, pid).
    Gives what to close to let it go."""
    fd = os.open(os.path.join(folder, ".zemadm.lock"), os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW,
                 0o660)
    fcntl.flock(fd, fcntl.LOCK_EX)
    d = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(d, fcntl.LOCK_EX)
    user, program, pid = holder
    line = "%s\t%s\t%s\t%d\t%d" % (user, socket.gethostname(), program, pid, int(time.time()))
    os.pwrite(fd, (line.ljust(255) + "\n").encode(), 0)
    return fd, d, time.strftime("%H:%M", time.localtime())


@needs_users
class LostUpdates(ShellConsoleTest):
    def test_two_add_dloads_at_once_never_lose_one(self):
        h = Installation(self)
        self.assertEqual(h.create("X", user=ALICE).returncode, 0)
        for run in range(20):
            with self.subTest(run=run):
                base = ["id", "set", "X", "--remove-dload", "DA", "--remove-dload", "DB"]
                self.assertEqual(h.ctl(*base).returncode, 0)
                a = subprocess.Popen(["runuser", "-u", ALICE, "--", CTL, "--home", h.dir, "id",
                                      "set", "X", "--add-dload", "DA"], stderr=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, text=True)
                b = subprocess.Popen(["runuser", "-u", BOB, "--", CTL, "--home", h.dir, "id",
                                      "set", "X", "--add-dload", "DB"], stderr=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, text=True)
                results = [(a.wait(), a.stderr.read(), "DA"), (b.wait(), b.stderr.read(), "DB")]
                text = h.read("USERIDS/X.ID")
                for status, err, name in results:
                    # The second reads the file again under the lock and builds on the first.
                    self.assertEqual(status, 0, err)
                    self.assertIn(b"DLOAD=" + name.encode(), text)

    def test_of_two_creates_at_once_exactly_one_succeeds(self):
        h = Installation(self)
        for run in range(20):
            with self.subTest(run=run):
                if os.path.exists(h.path("USERIDS", "NEWC.ID")):
                    os.remove(h.path("USERIDS", "NEWC.ID"))
                runs = [subprocess.Popen(["runuser", "-u", user, "--", CTL, "--home", h.dir, "id",
                                          "create", "NEWC", "--passwords-from", h.path("pw.txt")],
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                        for user in (ALICE, BOB)]
                results = sorted((p.wait(), p.stdout.read(), p.stderr.read()) for p in runs)
                self.assertEqual([r[0] for r in results], [0, 73], results)
                self.assertEqual(results[0][1], "created NEWC\n")
                self.assertIn("%s exists; --replace replaces it" % h.path("USERIDS", "NEWC.ID"),
                              results[1][2])

    def test_the_console_asks_changed_after_zemctl_replaced_the_file(self):
        c = self.start(setup=with_id("A.ID"))
        h = Installation(self, c.dir)

        def bob_saves():  # the same ID, with zemctl: a new file by rename
            r = h.ctl("id", "set", "A", "--log", "bob", user=BOB)
            self.assertEqual(r.returncode, 0, r.stderr)
        edit_unchanged(self, c, "A.ID", bob_saves)
        bobs = h.read("USERIDS/A.ID")
        c.keys("Enter")
        c.wait_for("A.ID changed since it was read.").wait_for("Save over it?")
        self.assertNotIn("exists. Replace it?", c.screen())
        c.keys("Enter")  # No is focused
        c.wait_gone("Save over it?")
        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertEqual(h.read("USERIDS/A.ID"), bobs)

    def test_a_folder_being_saved_is_waited_for_then_its_holder_named(self):
        h = Installation(self)
        fd, d, since = hold_lock(h.path("USERIDS"), (BOB, "zemctl import", 4711))
        started = time.time()
        r = h.create("WAITS", user=ALICE)
        waited = time.time() - started
        self.assertEqual(r.returncode, 75, r.stderr)
        self.assertEqual(r.stderr, "zemctl: USERIDS is being saved by %s (zemctl import, pid "
                                   "4711) since %s; try again\n" % (BOB, since))
        self.assertGreaterEqual(waited, 9.5)
        self.assertEqual(h.ids(), [])
        os.close(fd)
        os.close(d)

        # The console: after the wait it names the holder and asks; No writes nothing.
        c = self.start(setup=lay_out)
        fd, d, since = hold_lock(os.path.join(c.dir, "USERIDS"), (BOB, "zemctl import", 4711))
        self.addCleanup(os.close, d)
        self.addCleanup(os.close, fd)
        self.create_id(c, "client7", "secret1")
        c.wait_for("Try again?", timeout=15)
        screen = c.screen()
        for line in ("USERIDS is being saved", "by %s (zemctl import, pid 4711)" % BOB,
                     "since %s." % since):
            self.assertIn(line, screen)
        c.keys("Escape").wait_gone("Try again?")
        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertEqual(os.listdir(os.path.join(c.dir, "USERIDS")), [".zemadm.lock"])


@needs_users
class TornFiles(unittest.TestCase):
    def test_another_members_file_is_replaced_whole(self):
        h = Installation(self)
        self.assertEqual(h.create("SHARED", user=ALICE).returncode, 0)
        before = os.stat(h.path("USERIDS", "SHARED.ID"))
        r = h.ctl("id", "set", "SHARED", "--add-dload", "BOBS", user=BOB)
        self.assertEqual(r.returncode, 0, r.stderr)
        after = os.stat(h.path("USERIDS", "SHARED.ID"))
        self.assertNotEqual(after.st_ino, before.st_ino, "written in place")
        self.assertEqual((pwd.getpwuid(after.st_uid).pw_name, after.st_gid,
                          stat.S_IMODE(after.st_mode)), (BOB, before.st_gid, 0o660))
        self.assertIn(b"\r\nDLOAD=BOBS\r\n", h.read("USERIDS/SHARED.ID"))
        # alice still writes it.
        self.assertEqual(h.ctl("id", "set", "SHARED", "--log", "alice", user=ALICE).returncode, 0)

    def test_a_write_in_place_that_fails_puts_the_old_contents_back(self):
        h = Installation(self)
        self.assertEqual(h.create("LINKED", user=ALICE).returncode, 0)
        # A second hard link: the file is written in place.
        os.link(h.path("USERIDS", "LINKED.ID"), h.path("USERIDS", "OTHER.ID"))
        old = h.read("USERIDS/LINKED.ID")
        commands = ["--before=CMD%02d%s" % (i, "X" * 34) for i in range(25)]
        r = h.ctl("id", "set", "LINKED", *commands, user=BOB, limit=1)
        self.assertEqual(r.returncode, 74, r.stderr)
        self.assertEqual(r.stderr, "zemctl: %s: disk write error; nothing saved: the old contents "
                         "are back\n" % h.path("USERIDS", "LINKED.ID"))
        self.assertEqual(h.read("USERIDS/LINKED.ID"), old)
        self.assertEqual(os.stat(h.path("USERIDS", "LINKED.ID")).st_nlink, 2)
        backups = os.path.join(pwd.getpwnam(BOB).pw_dir, ".local/state/zemadm/backup")
        self.assertFalse(os.path.exists(backups) and
                         [n for n in os.listdir(backups) if n.startswith("LINKED.ID")])

    def test_a_killed_import_leaves_temporary_files_that_check_reports(self):
        h = Installation(self)
        left = []
        for attempt in range(20):
            # New IDs each time: every record is a save.
            records = "".join(json.dumps({"id": "%c%d" % (65 + attempt, i), "passwords": ["p"]})
                              + "\n" for i in range(3000))
            start = len(os.listdir(h.path("USERIDS")))
            p = subprocess.Popen([CTL, "--home", h.dir, "id", "import", "-"],
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
            p.stdin.write(records.encode())
            p.stdin.close()
            while len(os.listdir(h.path("USERIDS"))) < start + 100 and p.poll() is None:
                time.sleep(0.005)
            p.send_signal(signal.SIGKILL)
            p.wait()
            left = [n for n in os.listdir(h.path("USERIDS")) if n.startswith(".zemadm-")]
            if left:
                break
        self.assertTrue(left, "no kill landed inside a save in 20 tries")
        for name in left:  # 0600 while written, the final 0660 once complete: never for others
            self.assertEqual(stat.S_IMODE(os.lstat(h.path("USERIDS", name)).st_mode) & 0o007, 0)
        r = h.ctl("check", "--json")
        temporary = [p for p in json.loads(r.stdout)["problems"] if p["kind"] == "temporary-file"]
        self.assertEqual(len(temporary), len(left))
        command = temporary[0]["text"].split("remove it with ")[1]
        self.assertEqual(subprocess.run(command, shell=True).returncode, 0)
        r = h.ctl("check", "--json")
        self.assertEqual(len([p for p in json.loads(r.stdout)["problems"]
                              if p["kind"] == "temporary-file"]), len(left) - 1)

    def test_root_never_writes_a_backup_into_a_folder_a_member_chose(self):
        h = Installation(self)
        self.assertEqual(h.create("HL").returncode, 0)
        os.link(h.path("USERIDS", "HL.ID"), h.path("USERIDS", "HL2.ID"))  # in place
        state = os.path.join(pwd.getpwnam(ALICE).pw_dir, "state-for-root")
        as_user(ALICE, "mkdir", "-p", state)
        self.addCleanup(shutil.rmtree, state, True)
        r = h.ctl("id", "set", "HL", "--add-dload", "X", env={"XDG_STATE_HOME": state})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.listdir(state), [])
        self.assertIn(b"\r\nDLOAD=X\r\n", h.read("USERIDS/HL2.ID"))


if __name__ == "__main__":
    main()
