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

    def check_report(self, setup, summary, *problems):
        """Starts the console, opens Check definitions and sees its summary and problems."""
        c = self.start(setup=setup)
        status_line = c.rows()[24]
        c.keys("M-e").wait_for("Check definitions").keys("c")
        c.wait_for(summary)
        text = c.screen()
        for problem in problems:
            self.assertIn(problem, text)
        return c, status_line

    def test_check_definitions(self):
        c, status_line = self.check_report(tools_and_ids, "2 ID files, 0 DLOAD files: 3 problems",
                                           "USERIDS\\A.ID", "DLOAD TOOLS: no DLOADS\\TOOLS.DLD",
                                           "no password")
        # As large as the desktop; F5 makes it the help window's size, centred, and back.
        rows = c.rows()
        self.assertEqual((rows[1][0], rows[23][0], rows[1][79]), ("╔", "╚", "╗"), c.screen())
        c.keys("F5")
        rows = c.rows()
        self.assertEqual((rows[5][14], rows[18][14], rows[5][65]), ("╔", "╚", "╗"), c.screen())
        self.assertEqual(rows[24], status_line, "the status line stays as declared")
        c.keys("F5")
        self.assertEqual(c.rows()[1][0], "╔")
        c.keys("F1").wait_for("Reads every ID file")
        c.keys("Escape").wait_gone("Reads every ID file")
        c.keys("Escape").wait_gone("Check definitions")
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)
        self.assertEqual(sorted(os.listdir(os.path.join(c.dir, "USERIDS"))), ["A.ID", "B.ID"])
        self.assertEqual(os.listdir(os.path.join(c.dir, "DLOADS")), [])

    def test_check_tells_names_the_service_cannot_open(self):
        def files(d):
            tools_and_ids(d)
            with open(os.path.join(d, "USERIDS", "CON.ID"), "wb") as f:
                f.write(b"PW=A\r\nDLOAD=NUL\r\nCMD=X\x03Y\r\n")
        c, _ = self.check_report(files, "3 ID files, 0 DLOAD files:",
                                 "CON is a DOS device name: the service cannot open this file",
                                 "DLOAD NUL: a DOS device name, no DLOAD file can have it",
                                 "command after 1 holds control characters")
        c.keys("Escape").wait_gone("Check definitions").keys("M-x")
        self.assertEqual(c.exit_status(), 0)


if __name__ == "__main__":
    main()
