"""Faults end to end: missing and unwritable directories, a write that fails half-way, signals in
the middle of a wizard and terminal resizes. Every fault must end with the terminal given back,
the stated exit status and message, and no definition file lost, cut short or left behind."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import main
from shell_console import SIGNALS, ShellConsoleTest

OLD_ID = b"******* old file, to stay whole ******\r\nLOG=OLD.LOG\r\nPW=OLD\r\n"


def open_create_id(c):
    c.keys("M-c").wait_for("Create DLOAD").keys("Enter")


def open_create_dload(c):
    c.keys("M-c").wait_for("Create DLOAD").keys("Down", "Enter")


def create_id(c, commands=(), replace=False):
    """Create ID with the ID ABC, one password and the given commands before file movement,
    up to the save question, answered Yes (and Yes to replacing ABC.ID, asked when the ID is
    typed, with `replace`)."""
    open_create_id(c)
    c.wait_for("User ID ?").type("abc").keys("Enter")
    if replace:
        c.wait_for("ABC.ID exists. Replace it when saving?").keys("M-y")  # No is focused
    c.wait_for("LOG name ?").keys("Enter")
    c.wait_for("User Password(s) ?").type("pw1").keys("Enter").wait_gone("PW1")
    c.keys("Enter").wait_for("Inventory data ?").keys("Escape")
    c.wait_for("execute before")
    for command in commands:
        c.type(command).keys("Enter").wait_gone(command)
    c.keys("Enter").wait_for("DLOAD name(s) ?").keys("Enter")
    c.wait_for("execute after").keys("Enter")
    c.wait_for("SAVE ?").keys("Enter")


def create_dload(c):
    """Create DLOAD TOOLS from FILES\\*.* with its first file as the only file and key file, up
    to the save question, answered Yes."""
    open_create_dload(c)
    c.wait_for("Name DLOAD").type("tools").keys("Enter")
    c.wait_for("Distribution Directory").type("FILES\\*.*").keys("Enter")
    c.wait_for("Toggle files to include").keys("Enter", "Escape")
    c.wait_for("Toggle key file").keys("Enter", "Escape")
    c.wait_for("SOURCE Directory").type("C:\\SRC").keys("Enter")
    c.wait_for("DISTRIBUTION Directory").type("C:\\DST").keys("Enter")
    c.wait_for("Destination directory ?").keys("Enter")
    c.wait_for("SAVE ?").keys("Enter")


def with_files(directory):
    os.mkdir(os.path.join(directory, "FILES"))
    for name in ("ONE.EXE", "TWO.TXT"):
        with open(os.path.join(directory, "FILES", name), "wb") as f:
            f.write(b"x" * 100)


def with_old_id(directory):
    with open(os.path.join(directory, "USERIDS", "ABC.ID"), "wb") as f:
        f.write(OLD_ID)


def chattr(flag, path):
    subprocess.run(["chattr", flag, path], check=True, capture_output=True)


def can_chattr():
    probe = os.path.join(tempfile.gettempdir(), ".zemadm-chattr-%d" % os.getpid())
    os.mkdir(probe)
    try:
        chattr("+i", probe)
        chattr("-i", probe)
        return True
    except (subprocess.CalledProcessError, FileNotFoundError):
        return False
    finally:
        os.rmdir(probe)


def can_unshare_mounts():
    try:
        return subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode == 0
    except FileNotFoundError:
        return False


class RunTimeErrors(ShellConsoleTest):
    def assertRunError(self, c, code, meaning, path_tail, before):
        self.assertRestored(c, code)
        message = c.stderr()
        self.assertRegex(message, r"^Runtime error %03d: %s: C:\\.*\\%s\n$"
                         % (code, meaning, re.escape(path_tail)))
        self.assertEqual(message.count("\n"), 1)
        self.assertEqual(c.listing(), before, "files changed")

    # A folder that is missing or takes no new file ends the program before the first prompt:
    # nothing is typed in vain.
    def test_missing_directory_is_error_3(self):
        cases = [("USERIDS", open_create_id, "USERIDS"),
                 ("DLOADS", open_create_dload, "DLOADS")]
        for missing, wizard, tail in cases:
            with self.subTest(missing=missing):
                def setup(d):
                    with_files(d)
                    os.rmdir(os.path.join(d, missing))
                c = self.start(setup=setup)
                before = c.listing()
                wizard(c)
                self.assertRunError(c, 3, "path not found", tail, before)

    @unittest.skipUnless(can_chattr(), "chattr +i does not work here")
    def test_unwritable_directory_or_file_is_error_5(self):
        # Root ignores permission bits; an immutable directory or file stops root as well.
        for immutable in ("USERIDS", "USERIDS/ABC.ID"):
            with self.subTest(immutable=immutable):
                c = self.start(setup=with_old_id)
                path = os.path.join(c.dir, immutable)
                chattr("+i", path)
                self.addCleanup(chattr, "-i", path)
                before = c.listing()
                if immutable == "USERIDS":
                    open_create_id(c)
                    self.assertRunError(c, 5, "file access denied", "USERIDS", before)
                else:
                    create_id(c, replace=True)
                    self.assertRunError(c, 5, "file access denied", "USERIDS\\ABC.ID", before)
                self.assertEqual(c.file("USERIDS/ABC.ID"), OLD_ID)

    def test_directory_not_writable_for_the_user_is_error_5(self):
        # Run as nobody in a directory owned by root.
        if shutil.which("setpriv") is None:
            self.skipTest("setpriv is missing")
        c = self.start(setup=with_old_id,
                       runner="setpriv --reuid=65534 --regid=65534 --clear-groups")
        before = c.listing()
        open_create_id(c)
        self.assertRunError(c, 5, "file access denied", "USERIDS", before)

    @unittest.skipUnless(can_unshare_mounts(), "no private mount namespace here")
    def test_read_only_file_system_is_error_150(self):
        mount = ("unshare -m sh -c 'mount --bind USERIDS USERIDS && "
                 "mount -o remount,bind,ro USERIDS && exec \"$@\"' sh")
        c = self.start(setup=with_old_id, runner=mount)
        before = c.listing()
        open_create_id(c)
        self.assertRunError(c, 150, "disk is write-protected", "USERIDS", before)

    def test_write_failing_half_way_is_error_101(self):
        # 1 KiB allowed; twenty commands of 40 characters make a file of about 1.4 KiB.
        commands = ["CMD%02d %s" % (i, "X" * 34) for i in range(20)]
        c = self.start(setup=with_old_id, before="ulimit -f 1;")
        before = c.listing()
        create_id(c, commands, replace=True)
        self.assertRunError(c, 101, "disk write error", "USERIDS\\ABC.ID", before)
        self.assertEqual(c.file("USERIDS/ABC.ID"), OLD_ID)

    def test_save_without_fault_writes_the_file(self):
        # The same way through the wizard works when nothing stands in the way.
        c = self.start(setup=with_old_id, before="ulimit -f 1;")
        create_id(c, ["NET USE F: /HOME"], replace=True)
        c.keys("M-x")
        self.assertRestored(c, 0)
        text = c.file("USERIDS/ABC.ID")
        self.assertIn(b"\r\nPW=PW1\r\n", text)
        self.assertIn(b"\r\nCMD=NET USE F: /HOME\r\n", text)
        self.assertEqual(sorted(os.listdir(os.path.join(c.dir, "USERIDS"))),
                         [".zemadm.lock", "ABC.ID"])


class Signals(ShellConsoleTest):
    def test_signal_in_a_wizard_restores_the_terminal_and_writes_nothing(self):
        for name, number in SIGNALS.items():
            with self.subTest(signal=name):
                c = self.start(setup=with_old_id)
                before = c.listing()
                c.keys("M-c").wait_for("Create DLOAD").keys("Enter")
                c.wait_for("User ID ?").type("new1").keys("Enter")
                c.wait_for("LOG name ?").keys("Enter")
                c.wait_for("User Password(s) ?").type("pw1")
                c.signal(number)
                self.assertRestored(c, 128 + number)
                self.assertEqual(c.listing(), before)


class UnforeseenFailure(ShellConsoleTest):
    @unittest.skipUnless(os.environ.get("ZEM_THROW_ON_OPEN_LIBRARY"), "no fault library given")
    def test_a_failure_inside_the_event_loop_restores_the_terminal_and_says_so(self):
        c = self.start(setup=with_old_id,
                       env={"LD_PRELOAD": os.environ["ZEM_THROW_ON_OPEN_LIBRARY"],
                            "ZEM_THROW_ON_OPEN": "zemadm.hlp"})
        before = c.listing()
        c.keys("M-c").wait_for("Create DLOAD").keys("F1")  # help opens its file
        self.assertRestored(c, 70)
        self.assertEqual(c.stderr(), "zemadm: cannot open zemadm.hlp: a test fault\n")
        self.assertEqual(c.listing(), before)


class Resizing(ShellConsoleTest):
    def assertFrame(self, c, width, height):
        rows = c.screen().rstrip("\n").split("\n")
        self.assertEqual(len(rows), height)
        self.assertTrue(rows[0].startswith("  ≡  Create  Edit  Quit"), rows[0])
        self.assertIn("Alt-X Exit  F1 Help", rows[height - 1])
        self.assertEqual(rows[1][width - 1], "░", "the desktop does not reach the right edge")

    def test_started_tiny_then_grown(self):
        c = self.start(width=20, height=6, ready="Create", dismiss_start=False)
        # The start message stays where it was centred at 20x6 (partly off the screen's top
        # left), but answers Enter; the menu bar, desktop and status line follow at once.
        c.resize(80, 25).wait_for("OK")
        self.assertIn("Alt-X Exit  F1 Help", c.rows()[24])
        c.keys("Enter").wait_gone("OK")
        self.assertFrame(c, 80, 25)
        c.resize(200, 60)
        self.assertFrame(c, 200, 60)
        c.keys("M-x")
        self.assertRestored(c, 0)

    def test_resized_during_dialogs(self):
        c = self.start()
        c.keys("M-c").wait_for("Create DLOAD").keys("Enter").wait_for("User ID ?")
        for width, height in ((200, 60), (100, 30), (80, 25)):
            c.resize(width, height)
        self.assertFrame(c, 80, 25)
        self.assertDialogWhole(c, "User ID ?")
        c.type("abc").keys("Enter").wait_for("LOG name ?")
        c.resize(120, 40)
        self.assertFrame(c, 120, 40)
        self.assertDialogWhole(c, "LOG name ?")
        c.keys("Escape").wait_for("ID creation canceled")
        c.resize(80, 25).keys("Enter").wait_gone("ID creation canceled")
        c.keys("F1").wait_for("ZEMPRAL administration console")
        c.resize(100, 30).resize(90, 30).wait_for("ZEMPRAL administration console")
        c.keys("Escape").wait_gone("ZEMPRAL administration console")
        self.assertFrame(c, 90, 30)
        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertEqual(os.listdir(os.path.join(c.dir, "USERIDS")), [])

    def test_dialog_whole_again_after_terminal_shrank_below_it(self):
        c = self.start()
        c.keys("M-c").wait_for("Create DLOAD").keys("Enter").wait_for("User ID ?")
        c.resize(20, 5).resize(80, 25)
        self.assertFrame(c, 80, 25)
        self.assertDialogWhole(c, "User ID ?")
        c.keys("M-x")

    def assertDialogWhole(self, c, title):
        text = c.screen()
        for part in (title, "Please enter the ID" if title == "User ID ?" else "LOG file name",
                     "Ok", "Cancel"):
            self.assertIn(part, text)


if __name__ == "__main__":
    main()
