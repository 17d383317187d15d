"""The Debian package as administrators meet it. dpkg installs, removes and purges it for real,
in a mount namespace whose /etc, /usr, /var and /opt are overlays (the machine stays as it
was): members of the group zempral save with zemctl and the console, others can neither save
nor read the ID files, and the definition files, their directories and the group outlive the
package. postinst makes only what is missing and leaves what exists as it is."""
import os
import shutil
import subprocess
import tempfile
import unittest

import package
from harness import main
from shell_console import ShellConsoleTest
from test_faults import create_id

LIB = "/var/lib/zemadm"
OVERLAYS = r"""
set -eu
for d in etc usr var opt; do
  mkdir -p "$WORK/$d.up" "$WORK/$d.work"
  mount -t overlay overlay -o "lowerdir=/$d,upperdir=$WORK/$d.up,workdir=$WORK/$d.work" "/$d"
done
rm -rf /opt/zemadm /var/lib/zemadm
echo ready
exec sleep 3600
"""


def overlays_work():
    if os.geteuid() != 0 or not shutil.which("nsenter") or not shutil.which("dpkg"):
        return False
    work = tempfile.mkdtemp()
    try:
        script = ("mkdir -p %s/u %s/w && mount -t overlay overlay -o lowerdir=/opt,upperdir=%s/u,"
                  "workdir=%s/w /opt" % ((work,) * 4))
        return subprocess.run(["unshare", "-m", "sh", "-c", script],
                              capture_output=True).returncode == 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


class Namespace:
    """The overlaid machine, kept by a sleeping process whose mount namespace run() enters."""

    def __init__(self, work):
        self.process = subprocess.Popen(["unshare", "-m", "--propagation", "private", "sh", "-c",
                                         OVERLAYS], env=dict(os.environ, WORK=work),
                                        stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline() != "ready\n":
            self.close()
            raise RuntimeError("no overlays")
        self.enter = "nsenter -t %d -m --" % self.process.pid

    def run(self, *argv, user=None):
        prefix = self.enter.split() + (["runuser", "-u", user, "--"] if user else [])
        r = subprocess.run(prefix + list(argv), capture_output=True, text=True, timeout=120)
        return r.returncode, r.stdout + r.stderr

    def out(self, *argv, user=None):
        status, out = self.run(*argv, user=user)
        if status != 0:
            raise AssertionError("%s: exit %d\n%s" % (" ".join(argv), status, out))
        return out

    def modes(self, *paths):
        return self.out("stat", "-c", "%a %U %G", *paths).splitlines()

    def close(self):
        self.process.kill()
        self.process.wait()


def notices(dpkg_output):
    return [line for line in dpkg_output.splitlines() if line.startswith("zemadm:")]


@unittest.skipUnless(overlays_work(), "needs root, dpkg and overlay mounts")
class PackageGroup(ShellConsoleTest):
    def test_administrators_in_the_group_save_and_the_files_outlive_the_package(self):
        deb = package.deb()
        work = tempfile.mkdtemp(prefix="zemadm-pkg-")
        self.addCleanup(shutil.rmtree, work, True)
        os.chmod(work, 0o755)
        ns = Namespace(work)
        self.addCleanup(ns.close)
        pw = os.path.join(work, "pw")
        with open(pw, "w") as f:
            f.write("pw1\n")

        # Below a directory others than root may change, postinst makes nothing and says so.
        ns.out("mkdir", "-m", "775", LIB)
        status, out = ns.run("dpkg", "-i", deb)
        self.assertNotEqual(status, 0, out)
        self.assertIn("zemadm: %s must be a directory of root's that only root may write to;"
                      " USERIDS and DLOADS not made" % LIB, out)
        self.assertEqual(ns.out("ls", LIB), "")
        ns.out("chmod", "755", LIB)
        self.assertEqual(notices(ns.out("dpkg", "--configure", "zemadm")), [])

        self.assertEqual(ns.modes(LIB + "/USERIDS", LIB + "/DLOADS"),
                         ["2770 root zempral", "2775 root zempral"])
        self.assertEqual(ns.out("readlink", "-f", "/usr/lib/zemadm/USERIDS",
                                "/usr/lib/zemadm/DLOADS", "/usr/bin/zemctl",
                                "/usr/lib/zemadm/zemadm.hlp").split(),
                         [LIB + "/USERIDS", LIB + "/DLOADS", "/usr/lib/zemadm/zemctl",
                          "/usr/share/zemadm/zemadm.hlp"])

        ns.out("useradd", "--no-create-home", "--groups", "zempral", "admin1")
        ns.out("useradd", "--no-create-home", "outsider")
        ns.out("/usr/bin/zemctl", "id", "create", "CLIENT7", "--passwords-from", pw, user="admin1")
        self.assertEqual(ns.modes(LIB + "/USERIDS/CLIENT7.ID"), ["660 admin1 zempral"])
        # The console, started by its command, through the links to its help and definitions.
        c = self.start(runner=ns.enter + " runuser -u admin1 --", program="/usr/bin/zemadm",
                       with_help=False)
        c.keys("F1").wait_for("ZEMPRAL administration console").keys("Escape")
        c.wait_gone("ZEMPRAL administration console")
        create_id(c)
        c.keys("M-x")
        self.assertRestored(c, 0)
        self.assertEqual(ns.out("ls", LIB + "/USERIDS", user="admin1").split(),
                         ["ABC.ID", "CLIENT7.ID"])

        status, out = ns.run("/usr/bin/zemctl", "id", "create", "X", "--passwords-from", pw,
                             user="outsider")
        self.assertEqual(status, 77, out)
        self.assertIn("zemctl: /usr/lib/zemadm/USERIDS: file access denied; the folder is open to "
                      "root and the group zempral only (mode 2770)", out)
        status, out = ns.run("cat", LIB + "/USERIDS/CLIENT7.ID", user="outsider")
        self.assertIn("Permission denied", out)

        # Removing and purging touch no definition and say nothing of them but purge's line.
        out = ns.out("dpkg", "-r", "zemadm")
        self.assertEqual(notices(out), [])
        self.assertNotRegex(out, "not empty|while removing")
        out = ns.out("dpkg", "-P", "zemadm")
        self.assertEqual(notices(out), ["zemadm: the definition files stay in %s, and the group "
                                        "zempral stays" % LIB])
        self.assertNotRegex(out, "not empty|while removing")
        self.assertEqual(ns.run("ls", "/usr/lib/zemadm")[0], 2)
        self.assertEqual(ns.out("ls", LIB + "/USERIDS").split(), ["ABC.ID", "CLIENT7.ID"])
        self.assertEqual(ns.modes(LIB + "/USERIDS", LIB + "/DLOADS"),
                         ["2770 root zempral", "2775 root zempral"])
        self.assertIn("admin1", ns.out("getent", "group", "zempral"))

        # Installed again where the earlier package left definitions in /opt and an override
        # for their directory, with a mode the administrator chose for DLOADS.
        ns.out("mkdir", "-p", "/opt/zemadm/USERIDS", "/opt/zemadm/DLOADS")
        ns.out("sh", "-c", "printf 'PW=OLD\\r\\n' > /opt/zemadm/USERIDS/OLD.ID")
        ns.out("dpkg-statoverride", "--add", "root", "zempral", "2775", "/opt/zemadm/USERIDS")
        ns.out("chmod", "2750", LIB + "/DLOADS")
        move = "mv /opt/zemadm/USERIDS/* %s/USERIDS/" % LIB
        self.assertEqual(notices(ns.out("dpkg", "-i", deb)),
                         ["zemadm: definitions of the earlier install are still in "
                          "/opt/zemadm/USERIDS; move them with: " + move])
        self.assertEqual(ns.modes(LIB + "/DLOADS"), ["2750 root zempral"])
        self.assertEqual(ns.run("dpkg-statoverride", "--list", "/opt/zemadm/USERIDS")[0], 1)
        ns.out("sh", "-c", move)
        self.assertEqual(ns.out("/usr/bin/zemctl", "id", "list", user="admin1").split(),
                         ["ABC", "CLIENT7", "OLD"])


if __name__ == "__main__":
    main()
