"""Installation: the program directory laid out by cmake --install works from anywhere; the Debian
package lays its files out where Debian keeps each kind and passes lintian."""
import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

import package
from harness import BINARY, VERSION, main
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


class DebianPackage(unittest.TestCase):
    """The package dpkg-buildpackage builds, unpacked."""

    @classmethod
    def setUpClass(cls):
        cls.deb = package.deb()
        cls.root = tempfile.mkdtemp(prefix="zemadm-deb-")
        run("dpkg-deb", "-x", cls.deb, cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_layout(self):
        listing = run("dpkg-deb", "-c", self.deb).stdout
        entries = {line.split()[5] + (" " + " ".join(line.split()[6:]) if "->" in line else "")
                   for line in listing.splitlines()}
        for expected in ("./usr/lib/zemadm/zemadm", "./usr/lib/zemadm/zemctl",
                         "./usr/lib/zemadm/zemadm.hlp -> ../../share/zemadm/zemadm.hlp",
                         "./usr/share/zemadm/zemadm.hlp",
                         "./usr/lib/zemadm/USERIDS -> /var/lib/zemadm/USERIDS",
                         "./usr/lib/zemadm/DLOADS -> /var/lib/zemadm/DLOADS",
                         "./usr/bin/zemadm -> ../lib/zemadm/zemadm",
                         "./usr/bin/zemctl -> ../lib/zemadm/zemctl",
                         "./usr/share/man/man1/zemadm.1.gz", "./usr/share/man/man1/zemctl.1.gz",
                         "./usr/share/bash-completion/completions/zemctl",
                         "./usr/share/doc/zemadm/copyright", "./usr/share/doc/zemadm/README.md.gz"):
            self.assertIn(expected, entries, listing)
        # The definition directories are postinst's, so that no removal touches them.
        self.assertEqual([e for e in entries if e.startswith(("./var", "./opt"))], [])

        fields = run("dpkg-deb", "-f", self.deb, "Depends", "Recommends").stdout
        # The shared C++ run time, so that the system's updates of it reach the programs.
        for library in ("libstdc++6", "libtinfo6", "adduser"):
            self.assertIn(library, fields)
        self.assertIn("Recommends: bash-completion", fields)
        for program in ("zemadm", "zemctl"):
            needed = run("objdump", "-p", os.path.join(self.root, "usr/lib/zemadm", program)).stdout
            self.assertIn("libstdc++.so.6", needed, program)

    def test_lintian_finds_no_error_and_no_warning(self):
        r = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual([line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")], [])

    def test_manual_pages(self):
        with gzip.open(os.path.join(self.root, "usr/share/man/man1/zemadm.1.gz"), "rt") as f:
            page = f.read()
        for section in ("NAME", '"FILE FORMATS"', "KEYS", '"EXIT STATUS"', "ENVIRONMENT",
                        "FILES"):
            self.assertIn("\n.SH %s\n" % section, page)
        for name in ("zemadm", "zemctl"):
            path = os.path.join(self.root, "usr/share/man/man1/%s.1.gz" % name)
            shown = run("man", "-l", path, env=dict(os.environ, MANWIDTH="80")).stdout
            with self.subTest(page=name):
                self.assertIn("%s %s" % (name, VERSION), shown.splitlines()[-1])
                synopsis = shown[shown.index("SYNOPSIS"):shown.index("DESCRIPTION")]
                self.assertEqual([line for line in synopsis.splitlines() if len(line) > 80], [])

    def test_bash_completion_offers_none_only_where_it_is_taken(self):
        script = ("source /usr/share/bash-completion/bash_completion; source %s; "
                  'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; '
                  "COMP_POINT=${#COMP_LINE}; _zemctl; echo \"${COMPREPLY[*]}\""
                  % os.path.join(self.root, "usr/share/bash-completion/completions/zemctl"))
        for words, offered in ((["id", "create", "X", "--inventory", ""], "dos os2"),
                               (["id", "set", "X", "--inventory", ""], "dos os2 none"),
                               (["--home", "/tmp", "id", "set", "X", "--inventory", "n"], "none")):
            with self.subTest(words=words):
                out = run("bash", "-c", script, "zemctl", "zemctl", *words).stdout
                self.assertEqual(out, offered + "\n")


if __name__ == "__main__":
    main()
