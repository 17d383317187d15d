"""Nothing an administrator wrote is changed, lost or misplaced where DOS rules meet a Linux
server: a console installed beside a directory whose name differs only in case (or in
characters the PC character set lacks) keeps to its own files, and file names a DLOAD cannot
hold are left out and told."""
import os
import shutil

from harness import BINARY, main
from shell_console import ShellConsoleTest


def install_beside_a_twin(own, twin):
    """A program directory `own` beside `twin`, each with USERIDS/A.ID of its own."""
    def setup(d):
        for name in (own, twin):
            os.makedirs(os.path.join(d, name, "USERIDS"))
            os.makedirs(os.path.join(d, name, "DLOADS"))
            with open(os.path.join(d, name, "USERIDS", "A.ID"), "wb") as f:
                f.write(b"LOG=X.LOG\r\nPW=%s\r\n" % ("OWN" if name == own else "TWIN").encode())
        shutil.copy(BINARY, os.path.join(d, own, "zemadm"))
    return setup


def save_rest_unchanged(test, c):
    """Edit existing ID past the passwords: every other answer kept, saved, and the console left."""
    test.answer(c, "Edit LOG name ?")
    test.answer(c, "Inventory data ?", key="Escape")
    test.answer(c, "before DLOAD attempt", key="Escape")
    test.answer(c, "Change DLOADs", key="Escape")
    test.answer(c, "after any DLOAD attempt", key="Escape")
    test.answer(c, "SAVE ?")
    c.keys("M-x")
    test.assertRestored(c, 0)


class Installation(ShellConsoleTest):
    def test_console_keeps_to_its_own_directory(self):
        for own, twin in (("x/zempral", "x/ZEMPRAL"), ("y/程序", "y/日本")):
            with self.subTest(own=own):
                c = self.start(setup=install_beside_a_twin(own, twin),
                               program="./" + own + "/zemadm")
                # Create ID NEW1: into the own USERIDS.
                self.create_id(c, "new1", "pw1")
                c.wait_for_file(own + "/USERIDS/NEW1.ID")
                self.assertFalse(os.path.exists(os.path.join(c.dir, twin, "USERIDS", "NEW1.ID")))
                # Edit existing ID: the dialog lists the own A.ID; the edit goes back into it.
                c.keys("M-e").wait_for("Edit existing ID").keys("Enter")
                c.wait_for("ID to edit").wait_for("A.ID")
                self.answer(c, "ID to edit")
                c.wait_for("OWN")
                c.keys("Down")
                self.answer(c, "PassWord ?", same_next=True)
                self.answer(c, "User Password(s) ?", "edited")
                self.answer(c, "PassWord ?", key="Escape")
                save_rest_unchanged(self, c)
                self.assertEqual(c.file(twin + "/USERIDS/A.ID"), b"LOG=X.LOG\r\nPW=TWIN\r\n")
                own_id = c.file(own + "/USERIDS/A.ID")
                self.assertIn(b"\r\nPW=OWN\r\nPW=EDITED\r\n", own_id)
                self.assertEqual(sorted(os.listdir(os.path.join(c.dir, twin, "USERIDS"))),
                                 ["A.ID"])


def odd_names(d):
    os.mkdir(os.path.join(d, "FILES"))
    for name in ("longfilename.html", "a\r\nb.TXT", "X\r K EVI.TXT", "AB.TXT", "ab.txt",
                 "GOOD.TXT"):
        with open(os.path.join(d, "FILES", name), "wb") as f:
            f.write(b"x" * 10)


class DloadNames(ShellConsoleTest):
    def test_names_a_dload_cannot_hold_are_left_out_and_told(self):
        c = self.start(setup=odd_names)
        c.keys("M-c").wait_for("Create DLOAD").keys("Down", "Enter")
        self.answer(c, "Name DLOAD", "odd")
        self.answer(c, "Distribution Directory", "FILES\\*.*")
        c.wait_for("5 files left out:").wait_for("3 not named the DOS way (8.3)")
        c.wait_for("2 differing only in case")
        self.answer(c, "Files left out")
        c.wait_for("Toggle files to include")
        listed = c.screen()
        self.assertIn("GOOD     TXT", listed)
        for cut in ("LONGFILE", "AB       TXT", "EVI"):
            self.assertNotIn(cut, listed)
        c.keys("Enter", "Escape")
        c.wait_for("Toggle key file").keys("Enter", "Escape")
        self.answer(c, "SOURCE Directory", "C:\\SRC")
        self.answer(c, "DISTRIBUTION Directory", "C:\\DST")
        self.answer(c, "Destination directory ?")
        self.answer(c, "SAVE ?")
        c.wait_for_file("DLOADS/ODD.DLD")
        c.keys("M-x")
        self.assertRestored(c, 0)
        lines = c.file("DLOADS/ODD.DLD").split(b"\r\n")
        self.assertEqual(lines[5], b"required space=10 of 1 files")
        self.assertEqual(lines[7][:15], b" K GOOD     TXT")
        self.assertEqual(lines[8:], [b""])


def many_ids(d):
    ids = os.path.join(d, "USERIDS")
    for i in range(100000):
        with open(os.path.join(ids, "C%06d.ID" % i), "wb") as f:
            f.write(b"PW=P%d\r\n" % i)


class EveryClient(ShellConsoleTest):
    def test_the_last_of_100000_ids_is_reached_and_edited(self):
        c = self.start(setup=many_ids)
        c.keys("M-e").wait_for("Edit existing ID").keys("i")
        c.wait_for("C000000.ID", timeout=15)
        c.keys("C-NPage").wait_for("C099999.ID")
        self.answer(c, "ID to edit")
        c.wait_for("P99999")
        c.keys("Escape")
        save_rest_unchanged(self, c)
        self.assertIn(b"\r\nPW=P99999\r\n", c.file("USERIDS/C099999.ID"))
        self.assertIn(b"IDentification file for C099999", c.file("USERIDS/C099999.ID"))


if __name__ == "__main__":
    main()
