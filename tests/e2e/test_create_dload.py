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


if __name__ == "__main__":
    main()
