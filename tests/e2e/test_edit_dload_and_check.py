"""Edit existing DLOAD and Check definitions, from the Edit menu of the real program: a DLOAD
read back, changed and written as Create DLOAD writes it; a report of what is wrong."""
import os

from harness import ConsoleTest, main


def tools_and_ids(d):
    os.mkdir(os.path.join(d, "SRC"))
    for name, size in (("HELP.TXT", 3072), ("PROG.EXE", 2048), ("README", 1)):
        with open(os.path.join(d, "SRC", name), "wb") as f:
            f.write(b"x" * size)
    with open(os.path.join(d, "USERIDS", "A.ID"), "wb") as f:
        f.write(b"PW=A\r\nDLOAD=TOOLS\r\n")
    with open(os.path.join(d, "USERIDS", "B.ID"), "wb") as f:
        f.write(b"LOG=X.LOG\r\nDLOAD=GONE\r\n")
    for name in ("A.ID", "B.ID"):  # as the console makes them: no other user reads them
        os.chmod(os.path.join(d, "USERIDS", name), 0o640)


class EditDloadAndCheck(ConsoleTest):
    def create_tools(self, c):
        c.keys("M-c").wait_for("Create DLOAD").keys("d")
        self.answer(c, "Name DLOAD", "tools")
        self.answer(c, "Distribution Directory", "SRC/*.*")
        c.wait_for("Toggle files to include").keys("Enter", "Down", "Enter", "Escape")
        c.wait_for("Toggle key file").keys("Down", "Enter", "Escape")
        self.answer(c, "SOURCE Directory", "c:\\tools")
        self.answer(c, "DISTRIBUTION Directory", "c:\\apps")
        self.answer(c, "Destination directory ?", key="n")  # No
        self.answer(c, "SAVE ?")
        c.wait_for_file("DLOADS/TOOLS.DLD")

    def test_edit_dload(self):
        c = self.start(setup=tools_and_ids)
        self.create_tools(c)
        created = c.file("DLOADS/TOOLS.DLD")
        self.assertIn(b"\r\ndo not create directory\r\n", created)
        # Kept as it was: Enter on every suggestion writes the same bytes.
        c.keys("M-e").wait_for("Edit existing DLOAD").keys("d")
        self.answer(c, "DLOAD to edit")
        self.answer(c, "Distribution Directory")
        c.wait_for("Toggle files to include")
        rows = c.rows()
        self.assertTrue(any("√ HELP" in r for r in rows), c.screen())
        self.assertTrue(any("√ PROG" in r for r in rows))
        c.keys("Down", "Down", "Enter", "Escape")  # README added
        c.wait_for("Toggle key file").keys("Enter", "Escape")  # HELP.TXT a key file too
        self.answer(c, "SOURCE Directory")
        self.answer(c, "DISTRIBUTION Directory")
        self.answer(c, "Destination directory ?")  # Enter keeps the file's No
        self.answer(c, "SAVE ?")
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)
        lines = c.file("DLOADS/TOOLS.DLD").split(b"\r\n")
        self.assertEqual(lines[3], b"do not create directory")
        self.assertEqual(lines[5], b"required space=5121 of 3 files")
        self.assertTrue(lines[7].startswith(b" K HELP"), lines)
        self.assertTrue(lines[8].startswith(b" K PROG"), lines)
        self.assertTrue(lines[9].startswith(b"   README"), lines)

    def test_check_definitions(self):
        c = self.start(setup=tools_and_ids)
        c.keys("M-e").wait_for("Check definitions").keys("c")
        c.wait_for("2 ID files, 0 DLOAD files: 3 problems")
        text = c.screen()
        self.assertIn("USERIDS\\A.ID", text)
        self.assertIn("DLOAD TOOLS: no DLOADS\\TOOLS.DLD", text)
        self.assertIn("no password", text)
        c.keys("F1").wait_for("Reads every ID file")
        c.keys("Escape").wait_gone("Reads every ID file")
        c.keys("Escape").wait_gone("Check definitions")
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)
        self.assertEqual(sorted(os.listdir(os.path.join(c.dir, "USERIDS"))), ["A.ID", "B.ID"])
        self.assertEqual(os.listdir(os.path.join(c.dir, "DLOADS")), [])


if __name__ == "__main__":
    main()
