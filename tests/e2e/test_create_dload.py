"""Creating a DLOAD from the menu writes its DLOAD file."""
import os
import time

from harness import ConsoleTest, main


def make_sources(directory):
    src = os.path.join(directory, "SRC")
    os.mkdir(src)
    for name, size, stamp in [("HELP.TXT", 3072, (1993, 3, 7, 9, 5)),
                              ("PROG.EXE", 2048, (1993, 1, 15, 10, 30)),
                              ("README", 1, (1994, 12, 31, 23, 59))]:
        path = os.path.join(src, name)
        with open(path, "wb") as f:
            f.write(b"x" * size)
        t = time.mktime(stamp + (0, 0, 0, -1))  # local time, as the directory search packs it
        os.utime(path, (t, t))


class CreateDload(ConsoleTest):
    def test_whole_wizard_writes_the_dload_file(self):
        c = self.start(setup=make_sources)
        spec = "c:" + os.path.join(c.dir, "src").replace("/", "\\") + "\\*.*"
        self.assertLessEqual(len(spec), 40, "the prompt takes 40 characters")
        c.keys("M-c").wait_for("Create DLOAD").keys("d")
        self.answer(c, "Name DLOAD", "tools")
        self.answer(c, "Distribution Directory", spec)
        c.wait_for("Toggle files to include").wait_for("README")
        c.keys("Enter", "Down", "Enter", "Escape").wait_gone("Toggle files to include")
        c.wait_for("Toggle key file(s)")
        self.assertNotIn("README", c.screen())
        c.keys("Down", "Enter", "Escape").wait_gone("Toggle key file(s)")
        self.answer(c, "SOURCE Directory", "c:\\tools")
        self.answer(c, "DISTRIBUTION Directory", "c:\\apps\\tools")
        self.answer(c, "Destination directory ?")
        self.answer(c, "SAVE ?")
        c.wait_for_file(os.path.join("DLOADS", "TOOLS.DLD"))
        self.assertEqual(c.file("DLOADS/TOOLS.DLD"), b"".join(l + b"\r\n" for l in [
            b"*******  ZEMPRAL Down LOAD file for TOOLS *******",
            b"original selected directory = " + spec.encode(),
            b"source directory to distribute = c:\\tools",
            b"create directory",
            b"destination of distribution = c:\\apps\\tools",
            b"required space=5120 of 2 files",
            b"",
            b"   HELP     TXT     3072  03-07-93   9:05",
            b" K PROG     EXE     2048  01-15-93  10:30",
        ]))
        c.keys("M-x")
        self.assertEqual(c.exit_status(), 0)

    def test_files_left_out_are_named(self):
        def odd(d):
            os.mkdir(os.path.join(d, "SRC"))
            for name in ["GOOD.TXT", "AB.TXT", "ab.txt"] + \
                    ["long-name-%d.html" % i for i in range(1, 8)]:
                with open(os.path.join(d, "SRC", name), "wb") as f:
                    f.write(b"x")
        c = self.start(setup=odd)
        c.keys("M-c").wait_for("Create DLOAD").keys("d")
        self.answer(c, "Name DLOAD", "odd")
        self.answer(c, "Distribution Directory", "SRC/*.*")
        c.wait_for("Files left out").wait_for("9 files left out")
        text = c.screen()
        self.assertIn("7 not named the DOS way (8.3):", text)
        self.assertIn("LONG-NAME-1.HTML, LONG-NAME-2.HTML,", text)
        self.assertIn("LONG-NAME-5.HTML and 2 more", text)
        self.assertIn("2 differing only in case:", text)
        self.assertIn(" AB.TXT, ab.txt ", text)
        c.keys("Enter").wait_for("Toggle files to include")
        self.assertIn("GOOD", c.screen())
        c.keys("Escape").wait_for("No files selected").keys("n")
        c.wait_for("DLOAD creation canceled").keys("Enter").keys("M-x")
        self.assertEqual(c.exit_status(), 0)
        self.assertEqual(os.listdir(os.path.join(c.dir, "DLOADS")), [])


if __name__ == "__main__":
    main()
