"""Installation: the program directory laid out by cmake --install works from anywhere, and the
Debian package holds it under /opt/zemadm with the manual page and the command link."""
import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BINARY, main
from shell_console import ShellConsoleTest
from test_faults import create_id

BUILD = os.path.dirname(os.path.dirname(os.path.abspath(BINARY))) if BINARY else ""


def run(*argv, **kwargs):
    return subprocess.run(argv, check=True, capture_output=True, text=True, **kwargs)


class Install(ShellConsoleTest):
    def temp(self):
        d = tempfile.mkdtemp(prefix="zemadm-install-")
        self.addCleanup(shutil.rmtree, d, True)
        return d

    def test_install_lays_out_a_working_program_directory(self):
        prefix = os.path.join(self.temp(), "srv", "zempral")
        run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assertEqual(sorted(os.listdir(prefix)), ["DLOADS", "USERIDS", "zemadm", "zemadm.hlp",
                                                 "zemctl"])
        self.assertEqual(os.listdir(os.path.join(prefix, "USERIDS")), [])
        self.assertTrue(os.access(os.path.join(prefix, "zemadm"), os.X_OK))

        # Started through a link from elsewhere, as /usr/bin/zemadm is: it works on the files
        # of its own directory.
        elsewhere = self.temp()
        link = os.path.join(elsewhere, "zemadm")
        os.symlink(os.path.join(prefix, "zemadm"), link)
        c = self.start(program=link)
        create_id(c)
        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertEqual(sorted(os.listdir(os.path.join(prefix, "USERIDS"))),
                         [".zemadm.lock", "ABC.ID"])  # with the folder's lock
        self.assertEqual(os.listdir(os.path.join(c.dir, "USERIDS")), [])

    @unittest.skipUnless(shutil.which("cpack") and shutil.which("dpkg-deb"), "no cpack or dpkg")
    def test_debian_package_layout(self):
        out = self.temp()
        run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertEqual(len(debs), 1, os.listdir(out))
        deb = os.path.join(out, debs[0])
        listing = run("dpkg-deb", "-c", deb).stdout
        entries = {line.split()[5] + (" " + " ".join(line.split()[6:]) if "->" in line else "")
                   for line in listing.splitlines()}
        for expected in ("./opt/zemadm/zemadm", "./opt/zemadm/zemadm.hlp",
                         "./opt/zemadm/USERIDS/", "./opt/zemadm/DLOADS/",
                         "./usr/share/man/man1/zemadm.1.gz",
                         "./usr/bin/zemadm -> /opt/zemadm/zemadm", "./opt/zemadm/zemctl",
                         "./usr/share/man/man1/zemctl.1.gz",
                         "./usr/share/bash-completion/completions/zemctl",
                         "./usr/bin/zemctl -> /opt/zemadm/zemctl"):
            self.assertIn(expected, entries, listing)
        fields = run("dpkg-deb", "-f", deb, "Package", "Depends").stdout
        self.assertIn("Package: zemadm", fields)
        self.assertIn("libc6", fields)
        self.assertRegex(fields, r"libtinfo6|libncursesw6")  # the terminal library

        root = self.temp()
        run("dpkg-deb", "-x", deb, root)
        with gzip.open(os.path.join(root, "usr/share/man/man1/zemadm.1.gz"), "rt") as f:
            page = f.read()
        for section in ("NAME", '"FILE FORMATS"', "KEYS", '"EXIT STATUS"', "ENVIRONMENT",
                        "FILES"):
            self.assertIn("\n.SH %s\n" % section, page)


if __name__ == "__main__":
    main()
